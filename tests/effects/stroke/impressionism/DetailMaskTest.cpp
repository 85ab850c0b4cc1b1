/*
 * Checks the steps behind the detail mask on shapes small enough to work out by hand. Two-tone
 * photos go through the whole build with an edge step that changes nothing, so the traced regions
 * are the white areas themselves. The curve steps, sweeping and handle smoothing, are called
 * directly on a square whose results are known.
 */
#include "effects/stroke/impressionism/DetailMask.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxBezierCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Tracing sees the grey photo itself.
    void identityEdges (SxImageAlphaByte&, float) {}

    // An opaque black photo with white where inside(x, y) holds.
    template <typename Inside>
    SxRef<SxImageRgbaBytes> twoTonePhoto (int w, int h, Inside inside)
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                photo->setPixel (inside (x, y) ? 0xffffffffu : packColor (255, 0, 0, 0), x, y);
        return photo;
    }

    // The mask at the photo's size, or at the working size (no scaling) when asked.
    SxRef<SxImageAlphaByte> maskOf (const SxImageRgbaBytes& photo, float amount, bool atWorkingSize = false)
    {
        // Asking for the working size as output skips the final scaling, so test points are then
        // given in working coordinates and not photo coordinates.
        const auto working = DetailMask::workingSize (photo.getWidth(), photo.getHeight());
        return DetailMask::build (photo, working, amount, atWorkingSize ? working.width : photo.getWidth(),
                                  atWorkingSize ? working.height : photo.getHeight(), &identityEdges);
    }

    SxBezierCurve squareCurve (int corners)
    {
        // Takes the first corners of a 10 x 10 square, four at most. Each anchor coincides with
        // its two handles, and the weight and extra values differ from one another, so a field
        // that is lost or mixed up shows.
        const float xy[4][2] = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
        SxBezierCurve curve;
        curve.closed = true;
        for (int i = 0; i < corners; ++i)
        {
            SxVertex v (xy[i][0], xy[i][1], 2.0f);
            v.extra[0] = 3.0f;
            v.extra[1] = 4.0f;
            v.extra[2] = 5.0f;
            curve.segments.push_back ({ v, v, v });
        }
        return curve;
    }
}

TEST (DetailMask, WorkingSizeKeepsTheAspectAt1500)
{
    struct Case { int w, h, expectedW, expectedH; };
    // The longer side becomes 1500, and the other is scaled between last pixel indices, rounded
    // down, plus one. For 3000 x 2000 that is 1999 x 1499 / 2999 = 999, so 1000. An image one
    // pixel wide or high keeps its size.
    const Case cases[] = {
        { 3000, 2000, 1500, 1000 },
        { 2000, 3000, 1000, 1500 },
        { 1500, 1500, 1500, 1500 },
        { 64, 48, 1500, 1119 },   // 47 x 1499 / 63 = 1118
        { 1, 700, 1, 700 },
        { 700, 1, 700, 1 },
    };
    for (const auto& c : cases)
    {
        const auto size = DetailMask::workingSize (c.w, c.h);
        EXPECT_EQ (size.width, c.expectedW) << c.w << " x " << c.h;
        EXPECT_EQ (size.height, c.expectedH) << c.w << " x " << c.h;
    }
    // The limit falls in a straight line, 250 x (1 - amount), so 0.2 gives 200.
    EXPECT_EQ (DetailMask::turdSize (0.0f), 250);
    EXPECT_EQ (DetailMask::turdSize (1.0f), 0);
    EXPECT_EQ (DetailMask::turdSize (0.2f), 200);
}

TEST (DetailMask, RingHoleAndIslandFillInOrder)
{
    const auto photo = twoTonePhoto (200, 200, [] (int x, int y)
    {
        const double r = std::hypot (x - 100.0, y - 100.0);
        return (r >= 40.0 && r <= 70.0) || r <= 15.0;
    });
    const auto mask = maskOf (*photo, 0.5f);
    ASSERT_EQ (mask->getWidth(), 200);
    // Radii from the centre: 55 lies in the ring, 28 in the hole, 0 on the island. The hole has to
    // be cleared after the ring is filled and before the island is, or the island would vanish.
    EXPECT_EQ (mask->at (155, 100), 255);   // the ring
    EXPECT_EQ (mask->at (100, 45), 255);
    EXPECT_EQ (mask->at (128, 100), 0);     // the hole
    EXPECT_EQ (mask->at (100, 72), 0);
    EXPECT_EQ (mask->at (100, 100), 255);   // the island in the hole
    EXPECT_EQ (mask->at (5, 5), 0);         // outside
    EXPECT_EQ (mask->at (190, 190), 0);
}

TEST (DetailMask, TurdSizeDropsSpecklesAtLowDetail)
{
    const auto photo = twoTonePhoto (200, 200, [] (int x, int y) { return (x == 150 && y == 40) || (x < 60 && y < 60); });
    // At the working size (1500 x 1500) the pixel becomes a speck of about 10 x 10 above 75.
    const auto coarse = maskOf (*photo, 0.0f, true);
    const auto fine = maskOf (*photo, 1.0f, true);
    // The scale is about 7.5, so photo pixel (150, 40) lands near (1125, 300). Its speck of about
    // 100 pixels is below the limit of 250 at amount 0 and above the limit of 0 at amount 1; the
    // big square passes both.
    const int dotX = 1125, dotY = 300;
    EXPECT_EQ (coarse->at (200, 200), 255);
    EXPECT_EQ (fine->at (200, 200), 255);
    EXPECT_EQ (coarse->at (dotX, dotY), 0);
    EXPECT_EQ (fine->at (dotX, dotY), 255);

    // Nothing traced leaves the mask zero.
    const auto black = twoTonePhoto (50, 40, [] (int, int) { return false; });
    const auto none = maskOf (*black, 1.0f);
    EXPECT_EQ (std::count (none->getData(), none->getData() + none->getPixelCount(), 0), (long) none->getPixelCount());
}

TEST (DetailMask, SweepAndHandleSmoothingOfAFourVertexCurve)
{
    auto swept = squareCurve (4);
    DetailMask::sweepVertices (swept);
    // Each inner anchor becomes 0.8 of itself plus 0.1 of each neighbour, in place, so the next
    // one sees the moved value. Corner 1 gives (8 + 0 + 1, 0 + 0 + 1) = (9, 1), and corner 2 then
    // gives x = 8 + 0.9 + 0 = 8.9. First and last stay, although the curve is closed.
    const float expected[4][2] = { { 0, 0 }, { 9, 1 }, { 8.9f, 9.1f }, { 0, 10 } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (swept.segments[(size_t) i].mAnchor.x, expected[i][0], 1e-5) << i;
        EXPECT_NEAR (swept.segments[(size_t) i].mAnchor.y, expected[i][1], 1e-5) << i;
        EXPECT_EQ (swept.segments[(size_t) i].mHandle1.x, squareCurve (4).segments[(size_t) i].mHandle1.x);
    }

    auto smoothed = squareCurve (4);
    DetailMask::smoothCurveHandles (smoothed, 0.2f);
    struct Handles { float inX, inY, outX, outY; };
    // Handles go one unit either side of the anchor, along the line from the previous to the next
    // anchor. At corner 1 that direction is (0.7071, 0.7071), so the incoming handle is (9.2929,
    // -0.7071).
    const Handles handles[4] = {
        { 0, 0, 0, 0 },
        { 9.292893f, -0.707107f, 10.707107f, 0.707107f },
        { 10.707107f, 9.292893f, 9.292893f, 10.707107f },
        { 0, 10, 0, 10 },
    };
    for (int i = 0; i < 4; ++i)
    {
        const auto& s = smoothed.segments[(size_t) i];
        EXPECT_NEAR (s.mHandle1.x, handles[i].inX, 1e-5) << i;
        EXPECT_NEAR (s.mHandle1.y, handles[i].inY, 1e-5) << i;
        EXPECT_NEAR (s.mHandle2.x, handles[i].outX, 1e-5) << i;
        EXPECT_NEAR (s.mHandle2.y, handles[i].outY, 1e-5) << i;
        EXPECT_EQ (s.mAnchor.x, squareCurve (4).segments[(size_t) i].mAnchor.x);
    }
    const auto& moved = smoothed.segments[1];
    EXPECT_EQ (moved.mHandle1.weight, 2.0f);
    EXPECT_EQ (moved.mHandle1.extra[1], 4.0f);
    // Smoothing clears extra[2] on the incoming handle but keeps it on the outgoing one.
    EXPECT_EQ (moved.mHandle1.extra[2], 0.0f);
    EXPECT_EQ (moved.mHandle2.extra[2], 5.0f);

    // With two vertices both are end points, so neither step may move anything.
    auto pair = squareCurve (2);
    DetailMask::sweepVertices (pair);
    DetailMask::smoothCurveHandles (pair, 0.2f);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (pair.segments[i].mAnchor.x, squareCurve (2).segments[i].mAnchor.x);
        EXPECT_EQ (pair.segments[i].mHandle1.y, squareCurve (2).segments[i].mHandle1.y);
        EXPECT_EQ (pair.segments[i].mHandle2.x, squareCurve (2).segments[i].mHandle2.x);
    }
}
