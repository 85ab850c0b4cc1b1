/*
 * Exercises SxTransform, a rectangle given by centre, size and rotation, from its corners up to
 * drawing a mask through it. The geometry tests come first because hit testing, edge feathering
 * and renderAlphaThrough are all judged against the same corners and unit square. Items are built
 * with placed (centre x, centre y, width, height, angle in radians), while the default item needs
 * updateGeometry before its corners are read. Drawing tests compare the destination pixel by pixel
 * with values worked out independently.
 */
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/geometry/SxTransform.h"

#include "support/PlacedItems.h"
#include "support/ReviewPng.h"
#include "support/TestMasks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    using PlacedItems::placed;
    using TestMasks::fill;
}

TEST (SxTransformGeometry, DefaultItemCornersMappingAndBox)
{
    SxTransform t;
    t.updateGeometry();
    // The corners run top-left, bottom-left, top-right, bottom-right, which is not the order of a
    // walk around the outline. Code that joins them in numeric order would draw the diagonal from
    // corner1 to corner2.
    const SxVertex expected[4] = { { -50, -50 }, { -50, 50 }, { 50, -50 }, { 50, 50 } };
    const SxVertex* corners[4] = { &t.corner0, &t.corner1, &t.corner2, &t.corner3 };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_FLOAT_EQ (corners[i]->x, expected[i].x);
        EXPECT_FLOAT_EQ (corners[i]->y, expected[i].y);
    }

    struct Case
    {
        const char* name;
        float x, y, u, v;
    };
    const Case cases[] = {
        { "bottom-right corner", 50, 50, 1, 1 },
        { "centre", 0, 0, 0.5f, 0.5f },
        { "top-left corner", -50, -50, 0, 0 },
        { "quarter point", -25, 25, 0.25f, 0.75f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        float u = c.x, v = c.y;
        t.mapToUnitSquare (u, v);
        EXPECT_NEAR (u, c.u, 1e-6);
        EXPECT_NEAR (v, c.v, 1e-6);
    }
    // The box is inclusive at both ends: 100 units starting at -50 end at 49, not 50.
    EXPECT_EQ (t.getBoundingBox(), SxBox (-50, -50, 49, 49));
}

TEST (SxTransformGeometry, BoxOfAnItemAtNegativeXEndsAtMinusOne)
{
    const auto t = placed (-100, 50, 40, 20, 0.0);
    // The y range follows the inclusive rule, 50 - 10 = 40 to 50 + 10 - 1 = 59. In x the item
    // spans -120 to -80, and the right edge is pinned at -1.
    EXPECT_EQ (t.getBoundingBox(), SxBox (-120, 40, -1, 59));
}

TEST (SxTransformGeometry, RotatedMappingMatchesProjectionOntoTheAxes)
{
    const double angle = 0.7;
    const auto t = placed (300, 200, 160, 90, angle);
    // Unit vectors along the width and height of the item. With y pointing down, the minus sign
    // makes a positive angle lift the right end, and the two vectors stay perpendicular: cos * sin
    // - sin * cos = 0.
    const double wx = std::cos (angle), wy = -std::sin (angle), hx = std::sin (angle), hy = std::cos (angle);
    // The grid reaches beyond the rotated item, whose left end lies near x = 210, so the test also
    // shows that the mapping is not clamped to 0..1.
    for (float y = 100; y <= 300; y += 37)
        for (float x = 180; x <= 420; x += 41)
        {
            // Plain reference: distances from corner0 along the width and height axes.
            const double dx = x - t.corner0.x, dy = y - t.corner0.y;
            const double refU = (dx * wx + dy * wy) / 160.0, refV = (dx * hx + dy * hy) / 90.0;
            float u = x, v = y;
            t.mapToUnitSquare (u, v);
            EXPECT_NEAR (u, refU, 1e-4);
            EXPECT_NEAR (v, refV, 1e-4);

            // Going back must undo the mapping. The tolerance is wider here because errors in u
            // and v are multiplied by the item's size on the way back to pixels.
            t.mapFromUnitSquare (u, v);
            EXPECT_NEAR (u, x, 2e-3);
            EXPECT_NEAR (v, y, 2e-3);
        }
    // corner2 lies along the width axis from corner0.
    EXPECT_NEAR (t.corner2.x - t.corner0.x, 160 * wx, 1e-3);
    EXPECT_NEAR (t.corner2.y - t.corner0.y, 160 * wy, 1e-3);
}

TEST (SxTransformGeometry, HandlePointsAreCornersAndEdgeMidpoints)
{
    const auto t = placed (0, 0, 100, 60, 0.0);
    // Handles 0 to 3 are the corners in the order of corner0 to corner3; 4 to 7 are the middles of
    // the top, bottom, left and right edges.
    const SxVertex expected[8] = { { -50, -30 }, { -50, 30 }, { 50, -30 }, { 50, 30 },
                                   { 0, -30 },   { 0, 30 },   { -50, 0 },  { 50, 0 } };
    for (int kind = 0; kind < 8; ++kind)
    {
        SCOPED_TRACE (kind);
        const auto p = t.getHandlePoint (kind);
        EXPECT_FLOAT_EQ (p.x, expected[kind].x);
        EXPECT_FLOAT_EQ (p.y, expected[kind].y);
    }
}

TEST (SxTransformHitTest, HalfAPixelOutsideHitsOnePixelOutsideMisses)
{
    // A power-of-two size keeps u and v exact, so one pixel outside gives a coverage of exactly 0.
    const auto t = placed (0, 0, 128, 128, 0.0);
    struct Case
    {
        const char* name;
        float x, y;
        bool hit;
    };
    // The item's edges lie at -64 and 64. At -64.5 half of the one-pixel soft edge remains and
    // counts as a hit; at -65 nothing remains.
    const Case cases[] = {
        { "inside", 10, 10, true },
        { "half a pixel left", -64.5f, 0, true },
        { "half a pixel right", 64.5f, 0, true },
        { "half a pixel above", 0, -64.5f, true },
        { "half a pixel below", 0, 64.5f, true },
        { "one pixel left", -65, 0, false },
        { "one pixel right", 65, 0, false },
        { "one pixel above", 0, -65, false },
        { "one pixel below", 0, 65, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (t.hitTest (SxVertex (c.x, c.y)), c.hit);
    }
    // Coverage falls linearly over one pixel outside the edge, and the two axes multiply: half a
    // pixel out on both gives 0.5 * 0.5 = 0.25. With the last argument false the edge is hard and
    // the same point gets 0.
    EXPECT_FLOAT_EQ (t.edgeFeather (-64.5f, 0, true), 0.5f);
    EXPECT_FLOAT_EQ (t.edgeFeather (-64.5f, -64.5f, true), 0.25f);
    EXPECT_EQ (t.edgeFeather (-64.5f, 0, false), 0.0f);
}

TEST (SxTransformGeometry, ZeroSizeItemHasNoInsideAndNoNotANumber)
{
    // Each axis is zero on its own and then both together, because the mapping to the unit square
    // would otherwise divide by the size of that axis.
    const SxVertex sizes[] = { { 0, 100 }, { 100, 0 }, { 0, 0 } };
    for (const auto& s : sizes)
    {
        SCOPED_TRACE (std::to_string (s.x) + " x " + std::to_string (s.y));
        auto t = placed (20, 20, s.x, s.y, 0.3);
        float u = 20, v = 20;
        t.mapToUnitSquare (u, v);
        EXPECT_TRUE (std::isfinite (u) && std::isfinite (v));
        EXPECT_FALSE (t.hitTest (SxVertex (20, 20)));
        EXPECT_EQ (t.edgeFeather (20, 20, true), 0.0f);

        // The destination is not filled beforehand, so the zeros asserted below also rely on a new
        // image starting cleared.
        SxImageAlphaByte dst (40, 40), src (4, 4);
        fill (src, 255);
        t.renderAlphaThrough (dst, src, nullptr, false, true, 1.0f);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ (dst.at (x, y), 0);
    }
}

TEST (SxTransformIntersectsBox, Cases)
{
    struct Case
    {
        const char* name;
        SxTransform item;
        SxBox box;
        bool expected;
    };
    // Turned by 45 degrees, a square of this side reaches exactly 20.4 from its centre along each
    // axis. Centred at (-15, -5) it holds the points with |dx| + |dy| <= 20.4, so (0, 0) at 20 is
    // just inside. From (-16, -6) the sum is 22 and the item misses the box.
    const float diagonal = 20.4f * std::sqrt (2.0f);
    // In the eight-crossing case the square's tips lie 84.9 from the centre, outside the box,
    // while the box corners have |x| + |y| = 100 and lie outside the square. A test that looked
    // only for corners inside the other shape would miss it.
    const Case cases[] = {
        { "item corner inside the box", placed (0, 0, 100, 100, 0), SxBox (40, 40, 200, 200), true },
        { "box inside the item", placed (0, 0, 100, 100, 0.2), SxBox (-10, -10, 10, 10), true },
        { "item inside the box", placed (0, 0, 10, 10, 0.2), SxBox (-100, -100, 100, 100), true },
        { "far apart", placed (0, 0, 10, 10, 0.2), SxBox (100, 100, 200, 200), false },
        { "45 degree square over a box: eight crossings, no corner inside either",
          placed (0, 0, 120, 120, pi / 4), SxBox (-50, -50, 50, 50), true },
        { "only crossing at (0, 0)", placed (-15, -5, diagonal, diagonal, pi / 4), SxBox (0, 0, 100, 100), true },
        { "two pixels clear of (0, 0)", placed (-16, -6, diagonal, diagonal, pi / 4), SxBox (0, 0, 100, 100), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.item.intersectsBox (c.box), c.expected);
    }
}

TEST (SxTransformRenderAlphaThrough, UnionWithOpacity)
{
    // 200 at opacity 0.5 onto 100: 100 + floor (100 * 155 / 255) = 160; outside the item stays 100.
    for (bool bilinear : { false, true })
    {
        SCOPED_TRACE (bilinear ? "bilinear" : "nearest");
        SxImageAlphaByte dst (60, 60), src (8, 8);
        fill (dst, 100);
        fill (src, 200);
        // The item covers pixels 20 to 39 on both axes, which is why 20 is drawn while 19 and 40
        // keep the old value.
        auto t = placed (30, 30, 20, 20, 0.0);
        t.renderAlphaThrough (dst, src, nullptr, true, bilinear, 0.5f);
        EXPECT_EQ (dst.at (30, 30), 160);
        EXPECT_EQ (dst.at (20, 20), 160);
        EXPECT_EQ (dst.at (19, 30), 100);
        EXPECT_EQ (dst.at (40, 30), 100);

        // Full opacity onto 0 copies; onto 255 nothing is lowered.
        SxImageAlphaByte empty (60, 60), full (60, 60);
        fill (full, 255);
        // The union formula gives 0 + 200 * 255 / 255 = 200 here, and 255 + 200 * 0 / 255 = 255
        // for the full image.
        t.renderAlphaThrough (empty, src, nullptr, false, bilinear, 1.0f);
        t.renderAlphaThrough (full, src, nullptr, false, bilinear, 1.0f);
        EXPECT_EQ (empty.at (30, 30), 200);
        EXPECT_EQ (full.at (30, 30), 255);
    }
}

TEST (SxTransformRenderAlphaThrough, NearestSamplingFollowsTheUnitSquare)
{
    SxImageAlphaByte dst (120, 120), src (4, 2);
    // Each source pixel gets its own value, so a swapped axis or a sample from the wrong column or
    // row cannot pass.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            src.at (x, y) = (uint8_t) (60 * x + 10 * y);
    auto t = placed (60, 60, 100, 100, 0.0); // corner0 at (10, 10)
    t.renderAlphaThrough (dst, src, nullptr, false, false, 1.0f);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
        {
            const bool inside = x >= 10 && x < 110 && y >= 10 && y < 110;
            // The 100 pixels of the item are shared by 4 columns of 25 and 2 rows of 50. Pixel
            // (60, 60) falls in column 2, row 1 and expects 60 * 2 + 10 = 130.
            const int expected = inside ? 60 * ((x - 10) / 25) + 10 * ((y - 10) / 50) : 0;
            ASSERT_EQ (dst.at (x, y), expected) << x << "," << y;
        }
}

TEST (SxTransformRenderAlphaThrough, ClipBoxLimitsTheDrawing)
{
    SxImageAlphaByte dst (50, 50), src (2, 2);
    fill (src, 255);
    auto t = placed (25, 25, 40, 40, 0.0);
    // The clip lies wholly within the item, which covers 5 to 44. Both its ends are drawn: 11
    // columns and 19 rows.
    const SxBox clip (10, 12, 20, 30);
    t.renderAlphaThrough (dst, src, &clip, false, false, 1.0f);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ (dst.at (x, y), (x >= 10 && x <= 20 && y >= 12 && y <= 30) ? 255 : 0) << x << "," << y;
}

TEST (SxTransformRenderAlphaThrough, ClipBoxNeverReachesPastTheDestination)
{
    // Clipped to a 1 x 1 destination the region is the all-zero box, which reads as unset:
    // clipping it to a larger clip box must not widen the drawing beyond the destination.
    SxImageAlphaByte dst (1, 1), src (2, 2);
    fill (src, 255);
    // The item is far larger than the single destination pixel, so only the clipping decides what
    // is drawn.
    auto t = placed (0, 0, 400, 400, 0.0);
    const SxBox clip (0, 0, 200, 200);
    t.renderAlphaThrough (dst, src, &clip, false, true, 1.0f);
    EXPECT_EQ (dst.at (0, 0), 255);
}

TEST (SxTransformRenderAlphaThrough, RotatedMaskPictureCoversTheItemArea)
{
    // A soft disc drawn through a rotated, stretched item: written for a reviewer.
    SxImageAlphaByte src (64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // 31.5 is the middle of 64 pixels counted from 0. The value falls from about 255 there
            // to 0 at a radius of 32.
            const float d = std::hypot (x - 31.5f, y - 31.5f) / 32.0f;
            src.at (x, y) = (uint8_t) (255.0f * std::max (0.0f, 1.0f - d * d));
        }
    // Full-strength stripes in every eighth column run past the disc to the edges of the mask, so
    // the rotation and the stretch can be seen in the written picture.
    for (int x = 0; x < 64; x += 8)
        for (int y = 0; y < 64; ++y)
            src.at (x, y) = 255;

    SxImageAlphaByte dst (320, 240);
    auto t = placed (160, 120, 240, 120, 0.5);
    t.renderAlphaThrough (dst, src, nullptr, true, true, 1.0f);
    EXPECT_TRUE (writeReviewPng (dst, "transform-mask-rotated.png"));

    // Every pixel touched lies in the item; the item's middle gets the disc's full value.
    long covered = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (dst.at (x, y) != 0)
            {
                ++covered;
                ASSERT_TRUE (t.hitTest (SxVertex ((float) x, (float) y))) << x << "," << y;
            }
    // The round disc alone fills about 78% of the item's rectangle, so half of 240 * 120 leaves
    // room for its faint rim.
    EXPECT_GT (covered, 240 * 120 / 2);
    EXPECT_GE (dst.at (160, 120), 250);
}

TEST (SxTransformRemapCorners, MovesIntoAStretchedAndARotatedContainer)
{
    // The container that the item belongs to before the move; remapCorners takes the new container
    // first and this one second.
    const auto source = placed (0, 0, 100, 100, 0.0);
    {
        const auto target = placed (200, 100, 200, 100, 0.0);
        auto item = placed (10, 10, 20, 20, 0.0);
        item.remapCorners (target, source);
        // The item sits 10 right of the centre of a container 100 wide, a tenth of its width,
        // which becomes 200 + 0.1 * 200 = 220. Its width of 20 doubles with the container while
        // its height stays.
        EXPECT_NEAR (item.centre.x, 220, 1e-3);
        EXPECT_NEAR (item.centre.y, 110, 1e-3);
        EXPECT_NEAR (item.size.x, 40, 1e-3);
        EXPECT_NEAR (item.size.y, 20, 1e-3);
        EXPECT_NEAR (item.orientation, 0.0, 1e-5);
        EXPECT_NEAR (item.corner0.x, 200, 1e-3); // geometry refreshed
    }
    {
        const auto target = placed (0, 0, 100, 100, pi / 2);
        auto item = placed (0, 0, 20, 30, 0.0);
        item.remapCorners (target, source);
        // The containers are equally large, so the quarter turn has to show in the orientation
        // while width and height keep their own values.
        EXPECT_NEAR (item.orientation, pi / 2, 1e-5);
        EXPECT_NEAR (item.size.x, 20, 1e-3);
        EXPECT_NEAR (item.size.y, 30, 1e-3);
    }
}

TEST (SxTransformRescale, FitAndCentreAddsTheMarginToTheSize)
{
    auto t = placed (500, 500, 100, 100, 0.0);
    // The area widens from 1000 to 2000 at the same height, so a uniform fit keeps the scale at 1
    // and leaves 500 on either side. The centre moves to 500 + 500, and the width also takes the
    // 500, giving 600. There is no spare height, so y is unchanged.
    t.rescale (SxVertex (2000, 1000), SxVertex (1000, 1000), 4);
    EXPECT_FLOAT_EQ (t.centre.x, 1000);
    EXPECT_FLOAT_EQ (t.centre.y, 500);
    EXPECT_FLOAT_EQ (t.size.x, 600);
    EXPECT_FLOAT_EQ (t.size.y, 100);
}
