/*
 * Covers the elliptical selection: containment, handles, bounding box, rescaling and the rendering
 * of a feathered 8-bit mask. Rendering works on a normalised radius r, which is 1 on the ellipse:
 * up to the inner fraction the mask is full, and from there a smooth step falls to the outside
 * value at r = 1. Dither noise is added to the result, so the mask tests compare with small
 * tolerances instead of exact values.
 */
#include "imaging/geometry/SxEllipse.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include "support/PlacedItems.h"
#include "support/ReviewPng.h"
#include "support/TestMasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    using TestMasks::fill;
}

TEST (SxEllipseGeometry, ContainmentCases)
{
    // dx and dy are offsets from the centre. Containment asks for r below 1 and ignores the inner
    // fraction: (0, 15) with radii 10 x 20 has r = 0.75, which is in the feather ring and still
    // inside, while (10, 0) has r = 1 and is not.
    struct Case
    {
        const char* name;
        SxEllipse e;
        float dx, dy;
        bool inside;
    };
    const Case cases[] = {
        { "inner 0.5: offset (0, 15) is half way through the ring", PlacedItems::ellipse (50, 50, 10, 20, 0, 0.5), 0, 15, true },
        { "offset (10, 0) lies on the ellipse, not inside", PlacedItems::ellipse (50, 50, 10, 20, 0, 0.5), 10, 0, false },
        { "just inside along x", PlacedItems::ellipse (50, 50, 10, 20, 0, 0.5), 9.9f, 0, true },
        { "outside along y", PlacedItems::ellipse (50, 50, 10, 20, 0, 0.5), 0, 20.5f, false },
        { "a quarter turn swaps the axes", PlacedItems::ellipse (50, 50, 10, 20, pi / 2, 0.0), 15, 0, true },
        { "a quarter turn swaps the axes (short side)", PlacedItems::ellipse (50, 50, 10, 20, pi / 2, 0.0), 0, 15, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.e.contains (SxVertex (c.e.centre.x + c.dx, c.e.centre.y + c.dy)), c.inside);
    }
}

TEST (SxEllipseGeometry, HandlesBoxAndRescale)
{
    // The top handle starts at offset (0, -30); a quarter turn carries it to (30, 0), hence (130,
    // 100).
    auto turned = PlacedItems::ellipse (100, 100, 10, 30, pi / 2, 0.0);
    const auto top = turned.handlePoint (0);
    EXPECT_NEAR (top.x, 130, 1e-4);
    EXPECT_NEAR (top.y, 100, 1e-4);
    // Only kinds 0 to 3 are handles; another kind answers (0, 0).
    const auto other = turned.handlePoint (7);
    EXPECT_EQ (other.x, 0.0f);
    EXPECT_EQ (other.y, 0.0f);

    const auto plain = PlacedItems::ellipse (100, 100, 10, 30, 0.0, 0.0);
    // Clockwise from the top as seen on screen, with y growing downwards: top, right, bottom,
    // left.
    const SxVertex expected[4] = { { 100, 70 }, { 110, 100 }, { 100, 130 }, { 90, 100 } };
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE (kind);
        EXPECT_EQ (plain.handlePoint (kind).x, expected[kind].x);
        EXPECT_EQ (plain.handlePoint (kind).y, expected[kind].y);
    }

    // The maximum is inclusive, so it lies one below centre plus radius: 100 + 10 - 1 = 109.
    EXPECT_EQ (plain.getBoundingBox(), SxBox (90, 70, 109, 129));
    EXPECT_EQ (PlacedItems::ellipse (-50, 20, 10, 10, 0, 0).getBoundingBox(), SxBox (-60, 10, -1, 29));

    auto e = PlacedItems::ellipse (500, 500, 100, 50, 0.0, 0.2);
    // Mode 4 from 1000 x 1000 to 2000 x 1000 scales by 1 and adds a margin of 500 in x. The radii
    // go through the same mapping as the centre, so 100 becomes 600.
    e.rescale (SxVertex (2000, 1000), SxVertex (1000, 1000), 4);
    EXPECT_FLOAT_EQ (e.centre.x, 1000);
    EXPECT_FLOAT_EQ (e.centre.y, 500);
    EXPECT_FLOAT_EQ (e.radii.x, 600);
    EXPECT_FLOAT_EQ (e.radii.y, 50);
}

TEST (SxEllipseRenderMask, InsideOnAndOffEndsWithinTheDither)
{
    for (bool insideOn : { true, false })
    {
        SCOPED_TRACE (insideOn ? "inside on" : "inside off");
        SxImageAlphaByte mask (100, 80);
        auto e = PlacedItems::ellipse (50, 40, 30, 20, 0.4, 0.3);
        e.renderMask (mask, insideOn, false);
        const int centre = mask.at (50, 40), corner = mask.at (0, 0), far = mask.at (99, 79);
        // Limits of 253 and 1 instead of 255 and 0 leave room for the dither. Turning insideOn off
        // swaps the two plateaus.
        if (insideOn)
        {
            EXPECT_GE (centre, 253);
            EXPECT_LE (corner, 1);
            EXPECT_LE (far, 1);
        }
        else
        {
            EXPECT_LE (centre, 1);
            EXPECT_GE (corner, 253);
            EXPECT_GE (far, 253);
        }
    }
}

TEST (SxEllipseRenderMask, FeatherFallsOffSmoothlyAlongTheAxis)
{
    // Along the unrotated x axis r = |dx| / 40; inner 0.5 keeps 0..20 full, then a smooth step to 0 at 40.
    // The dither and the truncation move a value by at most 2.5 down and 1.5 up.
    SxImageAlphaByte mask (100, 1);
    // Centred on column 0 of a mask one row high, so x is the distance from the centre itself.
    auto e = PlacedItems::ellipse (0, 0, 40, 10, 0.0, 0.5);
    e.renderMask (mask, true, false);
    for (int x = 0; x < 100; ++x)
    {
        // At x = 30, t = (0.75 - 0.5) / 0.5 = 0.5 and the expected value is 127.5, which allows
        // 125 to 129.
        const double t = std::min (1.0, std::max (0.0, (x / 40.0 - 0.5) / 0.5));
        const double expected = 255.0 * (1.0 - t * t * (3.0 - 2.0 * t));
        EXPECT_GE (mask.at (x, 0), expected - 2.5) << x;
        EXPECT_LE (mask.at (x, 0), expected + 1.5) << x;
        if (x > 0)
        {
            // Noise can lift a pixel slightly above its left neighbour, so a strict fall cannot be
            // demanded.
            EXPECT_LE (mask.at (x, 0), mask.at (x - 1, 0) + 3) << x;
        }
    }
}

TEST (SxEllipseRenderMask, BoxOnlyLeavesPixelsOutsideTheBox)
{
    SxImageAlphaByte mask (60, 60);
    // 77 is far from both plateaus, so an untouched pixel cannot be mistaken for a rendered one.
    fill (mask, 77);
    auto e = PlacedItems::ellipse (30, 30, 10, 5, 0.0, 0.0);
    e.renderMask (mask, true, true);
    const SxBox box = e.getBoundingBox(); // (20, 25, 39, 34)
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
        {
            const bool inBox = x >= box.minX && x <= box.maxX && y >= box.minY && y <= box.maxY;
            if (! inBox)
            {
                ASSERT_EQ (mask.at (x, y), 77) << x << "," << y;
            }
        }
    // The box's corners lie outside the ellipse and were written.
    EXPECT_LE (mask.at (20, 25), 1);
    EXPECT_LE (mask.at (39, 34), 1);
    EXPECT_GE (mask.at (30, 30), 253);

    // Wholly right of the mask: the clipped box collapses onto the last column, which gets the outside value.
    fill (mask, 77);
    // The box spans 190 to 209 in x, and both ends clamp to column 59. Rows keep their own range,
    // 20 to 39, which is why only that part of the column is written.
    auto beyond = PlacedItems::ellipse (200, 30, 10, 10, 0.0, 0.0);
    beyond.renderMask (mask, true, true);
    for (int y = 0; y < 60; ++y)
    {
        EXPECT_EQ (mask.at (58, y), 77);
        if (y >= 20 && y <= 39)
            EXPECT_LE (mask.at (59, y), 1) << y;
        else
            EXPECT_EQ (mask.at (59, y), 77) << y;
    }
}

TEST (SxEllipseRenderMask, ZeroRadiusIsAnEmptyEllipse)
{
    // Dividing an offset by such a radius would give infinity or NaN at the centre. The ellipse
    // has to behave as if it had no inside, leaving the outside value on every pixel.
    const SxVertex radii[] = { { 0, 10 }, { 10, 0 }, { 0, 0 } };
    for (const auto& r : radii)
    {
        SCOPED_TRACE (std::to_string (r.x) + " x " + std::to_string (r.y));
        auto e = PlacedItems::ellipse (20, 20, r.x, r.y, 0.3, 0.5);
        EXPECT_FALSE (e.contains (SxVertex (20, 20)));
        SxImageAlphaByte on (40, 40), off (40, 40);
        e.renderMask (on, true, false);
        e.renderMask (off, false, false);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
            {
                ASSERT_LE (on.at (x, y), 1);
                ASSERT_GE (off.at (x, y), 253);
            }
    }
}

TEST (SxEllipseRenderMask, DitherIsSafeFromSeveralThreads)
{
    // Renders on several threads at once draw dither noise from the shared system source.
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, and each thread writes only its own slot.
    // Masks and ellipses are local to the threads, and the sums are read after join, so the noise
    // source is what they share.
    std::vector<long> sums (4, 0);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back ([i, &sums]
        {
            SxImageAlphaByte mask (200, 200);
            auto e = PlacedItems::ellipse (100, 100, 80, 60, 0.2 * i, 0.4);
            for (int k = 0; k < 5; ++k)
                e.renderMask (mask, true, false);
            long sum = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x)
                    sum += mask.at (x, y);
            sums[(size_t) i] = sum;
        });
    for (auto& t : threads)
        t.join();
    // Area of the ellipse times 255 is about 3.8 million; the feather lowers it.
    for (long s : sums)
    {
        // The feather is half way down at r = 0.4 + 0.6 / 2 = 0.7, which puts the sum near half of
        // the full area's value. The wide limits catch broken output, not small deviations.
        EXPECT_GT (s, 1500000);
        EXPECT_LT (s, 3900000);
    }
}

TEST (SxEllipseRenderMask, PictureOfARotatedFeatheredEllipse)
{
    SxImageAlphaByte mask (320, 240);
    auto e = PlacedItems::ellipse (160, 120, 130, 60, 0.5, 0.4);
    e.renderMask (mask, true, false);
    // The picture is meant for looking at; the assertion only covers that it was written. The
    // count below checks the shape.
    EXPECT_TRUE (writeReviewPng (mask, "ellipse-mask-rotated.png"));

    // Coverage: the pixels above half lie near the ellipse of r = 0.7 (the middle of the feather ring).
    long above = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            above += mask.at (x, y) > 127;
    // Radii of 91 and 42 enclose about 12007 pixels; 3 percent allows roughly 360 either way for
    // pixel edges and dither.
    const double expected = pi * 130 * 0.7 * 60 * 0.7;
    EXPECT_NEAR ((double) above, expected, expected * 0.03);
}
