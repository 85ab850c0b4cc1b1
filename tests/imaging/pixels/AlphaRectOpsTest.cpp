/*
 * Tests the rectangle operations on alpha masks: resampling one box into another, copying a box to
 * a position, and inverting a box. Boxes include both end pixels, so 0 to 9 is ten columns, and
 * fractional edges are cut to whole pixels. maskFrom sets up small masks for hand-computed
 * results, while patterned gives values that depend on position and reveal a shifted copy. Drawing
 * goes into fresh masks, where pixels outside the target must still read 0.
 */
#include "imaging/pixels/AlphaRectOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    using MaskPtr = std::unique_ptr<SxImageAlphaByte>;

    MaskPtr maskFrom (int w, int h, const std::vector<int>& values)
    {
        // The values go in row by row. The loop is bounded by the list, so the list must not be
        // longer than the mask has pixels.
        auto m = std::make_unique<SxImageAlphaByte> (w, h);
        for (size_t i = 0; i < values.size(); ++i)
            m->getData()[i] = (uint8_t) values[i];
        return m;
    }

    // Each pixel holds a value from its position, so misplaced copies show.
    MaskPtr patterned (int w, int h)
    {
        auto m = std::make_unique<SxImageAlphaByte> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                m->at (x, y) = (uint8_t) ((x * 7 + y * 13) & 0xff);
        return m;
    }

    std::vector<int> valuesOf (const SxImageAlphaByte& m)
    {
        return { m.getData(), m.getData() + m.getPixelCount() };
    }
}

TEST (AlphaRectResample, EqualSpansCopyWithOffsetInAnyMode)
{
    const auto srcHolder = patterned (10, 10);
    const auto& src = *srcHolder;
    // With boxes of equal size there is nothing to filter, so the mode makes no difference: 7
    // gives the same copy as 0.
    for (int mode : { 0, 1, 4, 7 })
    {
        SCOPED_TRACE (mode);
        SxImageAlphaByte dst (20, 20);
        resampleAlphaRect (dst, src, SxBox (0, 0, 9, 9), SxBox (5, 5, 14, 14), mode);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
            {
                const bool inside = x >= 5 && x <= 14 && y >= 5 && y <= 14;
                ASSERT_EQ (dst.at (x, y), inside ? src.at (x - 5, y - 5) : 0) << x << "," << y;
            }
    }
}

TEST (AlphaRectResample, FractionalBoxesAreTruncatedInPlace)
{
    const auto srcHolder = patterned (12, 12);
    const auto& src = *srcHolder;
    SxImageAlphaByte dst (12, 12);
    // 0.9 becomes 0 and 10.7 becomes 10, so row and column 11 stay untouched. The caller finds the
    // truncated edges in its own boxes afterwards.
    SxBox s (0.9f, 0.9f, 10.7f, 10.7f), d (0.9f, 0.9f, 10.7f, 10.7f);
    resampleAlphaRect (dst, src, s, d, 1);
    EXPECT_EQ (s, SxBox (0, 0, 10, 10));
    EXPECT_EQ (d, SxBox (0, 0, 10, 10));
    EXPECT_EQ (dst.at (10, 10), src.at (10, 10));
    EXPECT_EQ (dst.at (11, 11), 0);
}

TEST (AlphaRectResample, HandComputedFilters)
{
    struct Case
    {
        const char* name;
        int srcW, srcH;
        std::vector<int> src;
        SxBox srcBox;
        int dstW, dstH;
        SxBox dstBox;
        int mode;
        std::vector<int> expected;
    };
    // The scale is source span over destination span, each last minus first: 2 pixels to 3 is 1 /
    // 2, which puts the middle column at 0.5. In the clipped case the box starts at -1, so
    // destination column 0 is already the second step and reads position 0.5, giving 127; clipping
    // must not restart the positions at the mask's edge.
    const Case cases[] = {
        // Position 0.5: weights 128/128, (0 * 128 + 255 * 128 + 127) >> 8 = 127.
        { "bilinear 2 to 3", 2, 1, { 0, 255 }, { 0, 0, 1, 0 }, 3, 1, { 0, 0, 2, 0 }, 1, { 0, 127, 255 } },
        // Mode 4 widening runs bilinear.
        { "mode 4 widening", 2, 1, { 0, 255 }, { 0, 0, 1, 0 }, 3, 1, { 0, 0, 2, 0 }, 4, { 0, 127, 255 } },
        // Ratios 3 and 1: columns 0-2 then column 3 alone up to the limit 4.
        { "box average 4x2 to 2x2", 4, 2, { 10, 20, 30, 40, 50, 60, 70, 80 }, { 0, 0, 3, 1 }, 2, 2, { 0, 0, 1, 1 }, 3,
          { 20, 40, 60, 80 } },
        { "mode 4 narrowing averages", 4, 2, { 10, 20, 30, 40, 50, 60, 70, 80 }, { 0, 0, 3, 1 }, 2, 2, { 0, 0, 1, 1 }, 4,
          { 20, 40, 60, 80 } },
        // Nearest: 2 to 3 maps column 1 to position 0.5, truncated to 0.
        { "nearest 2 to 3", 2, 1, { 10, 200 }, { 0, 0, 1, 0 }, 3, 1, { 0, 0, 2, 0 }, 0, { 10, 10, 200 } },
        // Unknown modes draw nothing when the sizes differ.
        { "mode 9 draws nothing", 2, 1, { 10, 200 }, { 0, 0, 1, 0 }, 3, 1, { 0, 0, 2, 0 }, 9, { 0, 0, 0 } },
        // Bicubic of a constant stays constant; at the sample positions themselves it returns them.
        { "bicubic keeps constants", 2, 2, { 90, 90, 90, 90 }, { 0, 0, 1, 1 }, 3, 3, { 0, 0, 2, 2 }, 2,
          { 90, 90, 90, 90, 90, 90, 90, 90, 90 } },
        // The destination box reaches past the destination: only the inside is written.
        { "clipped destination", 2, 1, { 0, 255 }, { 0, 0, 1, 0 }, 2, 1, { -1, 0, 1, 0 }, 1, { 127, 255 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto srcHolder = maskFrom (c.srcW, c.srcH, c.src);
        const auto& src = *srcHolder;
        SxImageAlphaByte dst (c.dstW, c.dstH);
        resampleAlphaRect (dst, src, c.srcBox, c.dstBox, c.mode);
        EXPECT_EQ (valuesOf (dst), c.expected);
    }
}

TEST (AlphaRectResample, ShrinkingWholeMasksAveragesAndEnlargingInterpolates)
{
    // A 100 x 100 mask of 2 x 2 checks shrinks to mid greys with box averages, never to the extremes.
    // The ratio is 99 / 49, so the last destination pixel covers only the source's last pixel.
    SxImageAlphaByte src (100, 100);
    // Destination pixel (0, 0) covers source columns and rows 0 to 2, as 99 / 49 is just over 2
    // and the end is rounded up. Four of those nine pixels hold 200, so the mean is 800 / 9 = 88,
    // inside the limits below.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            src.at (x, y) = ((x / 2 + y / 2) & 1) ? 200 : 0;
    SxImageAlphaByte half (50, 50);
    resampleAlphaRect (half, src, SxBox (0, 0, 99, 99), SxBox (0, 0, 49, 49), 4);
    EXPECT_EQ (half.at (49, 49), src.at (99, 99));
    // Stops before row and column 49, where the block is cut at the source's edge and is too
    // narrow to average reliably.
    for (int y = 0; y < 49; ++y)
        for (int x = 0; x < 49; ++x)
            ASSERT_TRUE (half.at (x, y) > 40 && half.at (x, y) < 160) << x << "," << y << " " << (int) half.at (x, y);

    // Enlarging with mode 4 gives exactly what mode 1 gives.
    const auto smallHolder = patterned (50, 50);
    const auto& small = *smallHolder;
    SxImageAlphaByte viaMode4 (100, 100), viaMode1 (100, 100);
    resampleAlphaRect (viaMode4, small, SxBox (0, 0, 49, 49), SxBox (0, 0, 99, 99), 4);
    resampleAlphaRect (viaMode1, small, SxBox (0, 0, 49, 49), SxBox (0, 0, 99, 99), 1);
    EXPECT_EQ (valuesOf (viaMode4), valuesOf (viaMode1));
}

TEST (AlphaRectResample, LargeShrinkIsTheSameForEveryRun)
{
    // Row-parallel: the result must not depend on how rows were split.
    const auto srcHolder = patterned (1503, 997);
    const auto& src = *srcHolder;
    SxImageAlphaByte a (301, 199), b (301, 199);
    resampleAlphaRect (a, src, SxBox (0, 0, 1502, 996), SxBox (0, 0, 300, 198), 3);
    resampleAlphaRect (b, src, SxBox (0, 0, 1502, 996), SxBox (0, 0, 300, 198), 3);
    EXPECT_EQ (valuesOf (a), valuesOf (b));
    // Spot check one pixel against a direct average of its covered block.
    const float sx = 1502.0f / 300.0f, sy = 996.0f / 198.0f;
    const int x = 123, y = 77;
    // The block runs from the truncated start to the rounded-up end, so neighbouring blocks can
    // overlap. For x = 123, 5.0067 * 123 = 615.8 gives 615 and 5.0067 * 124 = 620.8 gives 621, six
    // columns; for y = 77 the rows are 387 to 392, also six.
    const int xs = (int) (sx * x), xe = (int) std::ceil (sx * (x + 1)), ys = (int) (sy * y), ye = (int) std::ceil (sy * (y + 1));
    long sum = 0;
    for (int yy = ys; yy < ye; ++yy)
        for (int xx = xs; xx < xe; ++xx)
            sum += src.at (xx, yy);
    // The sum is divided by 36 pixels and the fraction is dropped, which the resampled value has
    // to match exactly.
    EXPECT_EQ (a.at (x, y), (int) (sum / ((xe - xs) * (ye - ys))));
}

TEST (AlphaRectCopy, ClipsToBothMasks)
{
    const auto srcHolder = patterned (8, 6);
    const auto& src = *srcHolder;
    {
        SCOPED_TRACE ("negative position copies only what lands inside");
        SxImageAlphaByte dst (8, 6);
        // Position -3 moves source pixel (3, 3) to (0, 0), which leaves 8 - 3 = 5 columns and 6 -
        // 3 = 3 rows inside.
        copyAlphaRect (dst, src, SxBox (0, 0, 7, 5), SxVertex (-3, -3));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ (dst.at (x, y), (x < 5 && y < 3) ? src.at (x + 3, y + 3) : 0) << x << "," << y;
    }
    {
        SCOPED_TRACE ("box past the source's right edge stops at its last column");
        SxImageAlphaByte dst (20, 6);
        SxBox box (5.7f, 1, 15, 2);
        copyAlphaRect (dst, src, box, SxVertex (0, 0));
        // The left edge is truncated from 5.7 to 5 in place. The source ends at column 7, so three
        // columns arrive, and rows 1 to 2 give two rows.
        EXPECT_EQ (box.minX, 5.0f);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ (dst.at (x, y), (x < 3 && y < 2) ? src.at (x + 5, y + 1) : 0) << x << "," << y;
    }
    {
        SCOPED_TRACE ("whole mask onto an equal mask");
        SxImageAlphaByte dst (8, 6);
        copyAlphaRect (dst, src, SxBox (0, 0, 7, 5), SxVertex (0, 0));
        EXPECT_EQ (valuesOf (dst), valuesOf (src));
    }
    {
        SCOPED_TRACE ("larger source into a smaller destination stays in bounds");
        SxImageAlphaByte dst (3, 2);
        copyAlphaRect (dst, src, SxBox (0, 0, 7, 5), SxVertex (1, 1));
        // Only (1, 1) and (2, 1) lie inside the 3 x 2 mask, so the source's first two pixels land
        // at indices 4 and 5.
        EXPECT_EQ (valuesOf (dst), (std::vector<int> { 0, 0, 0, 0, src.at (0, 0), src.at (1, 0) }));
    }
}

TEST (AlphaRectInvert, WholeMaskTwiceRestoresAndBoxesInvertTheirCells)
{
    auto m = patterned (7, 6);
    // An untouched twin to compare with, since inversion works in place.
    const auto original = patterned (7, 6);
    invertAlphaMask (*m);
    EXPECT_EQ (m->at (3, 2), 255 - original->at (3, 2));
    invertAlphaMask (*m);
    EXPECT_EQ (std::vector<uint8_t> (m->getData(), m->getData() + 42), std::vector<uint8_t> (original->getData(), original->getData() + 42));

    struct Case { SxBox box; int x0, y0, x1, y1; };
    // The four numbers are the first and last cells that must change, both included. 2.5 to 4.5 is
    // truncated to cells 2 to 4, and -10 to 100 is cut to columns 0 to 6. An all-zero box counts
    // as unset, so it doesn't pick out cell (0, 0).
    const Case cases[] = {
        { SxBox (2.5f, 2.5f, 4.5f, 4.5f), 2, 2, 4, 4 },
        { SxBox(), 0, 0, 6, 5 },                            // unset: whole mask
        { SxBox (0.0f, 0.0f, 0.0f, 0.0f), 0, 0, 6, 5 },     // all zero: whole mask
        { SxBox (-10.0f, 4.0f, 100.0f, 90.0f), 0, 4, 6, 5 }, // clipped
    };
    for (const auto& c : cases)
    {
        auto inverted = patterned (7, 6);
        invertAlphaMask (*inverted, &c.box);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x)
            {
                const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                EXPECT_EQ (inverted->at (x, y), inside ? 255 - original->at (x, y) : original->at (x, y)) << x << "," << y;
            }
    }
}

TEST (AlphaRectResample, BilinearPositionsBeforeTheMaskReadItsEdge)
{
    // Source columns -1 .. 1 over five destination columns: positions -1, -0.5, 0, 0.5, 1. Positions
    // before the mask read its first column; a negative weight used to wrap -0.5 to 128.
    const auto src = maskFrom (2, 1, { 0, 255 });
    SxImageAlphaByte dst (5, 1);
    resampleAlphaRect (dst, *src, SxBox (-1.0f, 0.0f, 1.0f, 0.0f), SxBox (0.0f, 0.0f, 4.0f, 0.0f), alphaBilinear);
    // Position 1 is the last column and reads 255 in full; 0.5 lies midway between the two columns
    // and gives 127.
    EXPECT_EQ (valuesOf (dst), (std::vector<int> { 0, 0, 0, 127, 255 }));
}
