/*
 * Exercises resampling, cropping, filling and copying, mostly on tiny images whose results can be
 * worked out by hand, with larger ones for averaging and the per-row callback. Pixels are built
 * with px and mostly compared as whole packed values, so one wrong channel fails the check.
 * Targets are prefilled with marker or left zero, so a write outside the expected area shows as
 * well. Expected averages are truncated, not rounded.
 */
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/sampling/Resampling.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
    // Packs the bytes a, r, g, b.
    constexpr PackedColor px (int a, int r, int g, int b) { return packColor ((uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b); }

    std::vector<PackedColor> row (const SxSmartPtr& image, int y)
    {
        std::vector<PackedColor> out;
        for (int x = 0; x < image.getWidth(); ++x)
            out.push_back (image.getPixel (x, y));
        return out;
    }

    void setRow (SxSmartPtr& image, int y, const std::vector<PackedColor>& values)
    {
        for (size_t x = 0; x < values.size(); ++x)
            image.setPixel (values[x], (int) x, y);
    }

    // Four different nonzero bytes, so a pixel that was never written can be told from a cleared
    // one and from the values expected to be drawn.
    constexpr PackedColor marker = px (1, 2, 3, 4);
}

TEST (Resampling, KindsHandComputed)
{
    struct Case
    {
        const char* name;
        std::vector<PackedColor> source; // one row
        SxBox sourceBox;
        int destinationWidth;
        SxBox destinationBox;
        int kind;
        std::vector<PackedColor> expected;
    };
    const PackedColor p0 = px (255, 0, 100, 7), p1 = px (255, 255, 0, 9);
    // Bilinear 2 -> 4: positions 0, 0.5, 1, 1.5 (clamped to 1); 0.5 gives trunc(127.5) = 127 and 50 and 8.
    const std::vector<PackedColor> bilinear { p0, px (255, 127, 50, 8), p1, p1 };
    // The scale comes from the whole boxes, before clipping: in the last case the destination box
    // is four wide from -2, so the visible columns 0 and 1 are its third and fourth pixels, at
    // source positions 1 and 1.5, hence p1 twice. Boxes of equal extents copy pixel for pixel
    // whatever the kind, so kind 9 draws there although it draws nothing when scaling.
    const Case cases[] = {
        { "nearest 2 to 4", { p0, p1 }, { 0, 0, 1, 0 }, 4, { 0, 0, 3, 0 }, 0, { p0, p0, p1, p1 } },
        { "bilinear kind 1", { p0, p1 }, { 0, 0, 1, 0 }, 4, { 0, 0, 3, 0 }, 1, bilinear },
        { "bilinear kind 2", { p0, p1 }, { 0, 0, 1, 0 }, 4, { 0, 0, 3, 0 }, 2, bilinear },
        { "bilinear kind 5", { p0, p1 }, { 0, 0, 1, 0 }, 4, { 0, 0, 3, 0 }, 5, bilinear },
        { "kind 4 widening is bilinear", { p0, p1 }, { 0, 0, 1, 0 }, 4, { 0, 0, 3, 0 }, 4, bilinear },
        // Each byte on its own, colour not weighted by alpha: alpha (0 + 255) / 2 = 127, red 71 / 2 = 35.
        { "box average 4 to 2", { px (0, 10, 0, 0), px (255, 20, 0, 0), px (255, 30, 0, 0), px (255, 41, 0, 0) },
          { 0, 0, 3, 0 }, 2, { 0, 0, 1, 0 }, 3, { px (127, 15, 0, 0), px (255, 35, 0, 0) } },
        { "kind 4 narrowing averages", { px (0, 10, 0, 0), px (255, 20, 0, 0), px (255, 30, 0, 0), px (255, 41, 0, 0) },
          { 0, 0, 3, 0 }, 2, { 0, 0, 1, 0 }, 4, { px (127, 15, 0, 0), px (255, 35, 0, 0) } },
        // Columns -1 and 0 for the first pixel: the sample outside counts but adds nothing.
        { "box average counts samples outside", { px (200, 100, 50, 10), px (100, 20, 0, 0), px (0, 0, 0, 0) },
          { -1, 0, 2, 0 }, 2, { 0, 0, 1, 0 }, 3, { px (100, 50, 25, 5), px (50, 10, 0, 0) } },
        { "kind 9 draws nothing", { p0, p1 }, { 0, 0, 1, 0 }, 4, { 0, 0, 3, 0 }, 9, { marker, marker, marker, marker } },
        { "equal extents copy with kind 9", { p0, p1 }, { 0, 0, 1, 0 }, 4, { 2, 0, 3, 0 }, 9, { marker, marker, p0, p1 } },
        { "equal extents copy with kind 0", { p0, p1 }, { 0, 0, 1, 0 }, 4, { 1, 0, 2, 0 }, 0, { marker, p0, p1, marker } },
        { "destination clipped", { p0, p1 }, { 0, 0, 1, 0 }, 2, { -2, 0, 1, 0 }, 1, { p1, p1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes src ((int) c.source.size(), 1), dst (c.destinationWidth, 1);
        setRow (src, 0, c.source);
        dst.fill (marker);
        resampleBox (dst, src, c.sourceBox, c.destinationBox, c.kind);
        EXPECT_EQ (row (dst, 0), c.expected);
    }
}

TEST (Resampling, SampleBilinearClampsToTheImage)
{
    SxImageRgbaBytes image (3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel (px (255, x * 100, y * 200, 5), x, y);
    EXPECT_EQ (sampleBilinear (image, -5.0f, -5.0f), image.getPixel (0, 0));
    EXPECT_EQ (sampleBilinear (image, 2.0f, 1.0f), image.getPixel (2, 1));
    EXPECT_EQ (sampleBilinear (image, 50.0f, 50.0f), image.getPixel (2, 1));
    // (0.5, 0.5): red trunc(50) on both rows, green trunc(0) and trunc(200), then trunc(100).
    EXPECT_EQ (sampleBilinear (image, 0.5f, 0.5f), px (255, 50, 100, 5));
}

TEST (Resampling, ResizeHalvingAveragesBlocksAndDoublingInterpolates)
{
    SxImageRgbaBytes image (4, 2);
    setRow (image, 0, { px (255, 10, 0, 0), px (255, 20, 0, 0), px (0, 0, 0, 0), px (255, 255, 0, 0) });
    setRow (image, 1, { px (255, 30, 0, 0), px (255, 41, 4, 0), px (255, 0, 0, 0), px (255, 255, 0, 0) });
    const juce::String id = image.getId();

    // This kind averages when narrowing and interpolates when widening: 4 x 2 to 2 x 1 takes one 2
    // x 2 block per pixel. The next call starts from this result, so the order of the steps
    // matters.
    image.resize (2, 1, resampleBoxOrBilinear);
    ASSERT_EQ (image.getWidth(), 2);
    ASSERT_EQ (image.getHeight(), 1);
    // (10 + 20 + 30 + 41) / 4 = 25.25; alpha (0 + 255 * 3) / 4 = 191.25, red 510 / 4 = 127.5.
    EXPECT_EQ (row (image, 0), (std::vector<PackedColor> { px (255, 25, 1, 0), px (191, 127, 0, 0) }));
    EXPECT_EQ (image.getId(), id);

    image.resize (4, 1, resampleBoxOrBilinear);
    // Positions 0, 0.5, 1, 1.5 (clamped to 1): halfway gives trunc(127.5 * 0.5 + 25 * 0.5) etc.
    EXPECT_EQ (row (image, 0), (std::vector<PackedColor> { px (255, 25, 1, 0), px (223, 76, 0, 0), px (191, 127, 0, 0), px (191, 127, 0, 0) }));

    image.resize (3, 3, resampleNone);
    EXPECT_EQ (image.getWidth(), 3);
    EXPECT_EQ (row (image, 2), (std::vector<PackedColor> (3, 0)));
}

TEST (Resampling, CropToBoxFillsTheBoxAndCutsTheOverflow)
{
    // 400 x 200, red = x / 2, green = y: scaled to 600 x 300, the centre 300 x 300 remains
    // (destination box -150, 0 to 449, 299), so column 0 shows source column 100 and the last 299.3.
    SxImageRgbaBytes image (400, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            image.setPixel (px (255, x / 2, y, 0), x, y);
    // Dividing a position in the scaled image by 1.5 gives the source: column 299 is 449 / 1.5 =
    // 299.3, so red is 149; row 150 is 150 / 1.5 = 100, so green is 100.
    image.cropToBox (SxBox (0, 0, 299, 299), resampleBilinear);
    ASSERT_EQ (image.getWidth(), 300);
    ASSERT_EQ (image.getHeight(), 300);
    // px puts alpha in the lowest byte, so red starts at bit 8 and green at bit 16.
    auto red = [&] (int x, int y) { return (int) ((image.getPixel (x, y) >> 8) & 0xff); };
    auto green = [&] (int x, int y) { return (int) ((image.getPixel (x, y) >> 16) & 0xff); };
    EXPECT_NEAR (red (0, 0), 50, 1);
    EXPECT_NEAR (red (299, 0), 149, 1);
    EXPECT_NEAR (red (150, 10), 100, 1);
    EXPECT_EQ (green (0, 0), 0);
    EXPECT_NEAR (green (0, 150), 100, 1);
    EXPECT_NEAR (green (0, 299), 199, 1);
}

TEST (Resampling, ThumbnailOfALargeImageAverages)
{
    // A 3000 x 2000 checkerboard of 1-pixel cells averages to mid grey in a 300 x 300 box average.
    SxImageRgbaBytes image (3000, 2000);
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 3000; ++x)
            image.setPixel (((x + y) & 1) ? px (255, 200, 200, 200) : px (255, 0, 0, 0), x, y);
    SxImageRgbaBytes thumb (300, 300);
    // Each thumbnail pixel covers 10 source columns and about 6.7 rows. Any ten neighbours in a
    // row hold five bright cells, so the mean is 100; picking single source pixels would give 0 or
    // 200, far outside the tolerance of 12.
    resampleBox (thumb, image, SxBox (0, 0, 2999, 1999), SxBox (0, 0, 299, 299), resampleBoxAverage);
    for (int y = 0; y < 300; y += 13)
        for (int x = 0; x < 300; x += 17)
        {
            const PackedColor p = thumb.getPixel (x, y);
            ASSERT_EQ (p & 0xff, 255u);
            ASSERT_NEAR ((int) ((p >> 8) & 0xff), 100, 12) << x << "," << y;
        }
}

// Runs each case without and then with a callback that inverts the finished row, and expects the
// inverse of the plain result. A callback made too early would have its inverted bytes overwritten
// by the remaining pixels, and a second call would undo the first.
TEST (Resampling, RowDoneFollowsEachRowOfTheBoxOnce)
{
    // Partly transparent pixels that differ everywhere, large enough for several jobs.
    SxImageRgbaBytes source (900, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x)
            source.setPixel (px ((x + y) % 256, x % 251, y % 241, (x * y) % 239), x, y);
    struct Case
    {
        const char* name;
        int width, height;
        SxBox sourceBox, destinationBox;
        int kind;
    };
    const Case cases[] = {
        { "box average", 300, 200, { 0, 0, 899, 599 }, { 0, 0, 299, 199 }, resampleBoxAverage },
        { "bilinear", 1200, 700, { 0, 0, 899, 599 }, { 0, 0, 1199, 699 }, resampleBilinear },
        { "nearest", 1200, 700, { 0, 0, 899, 599 }, { 0, 0, 1199, 699 }, resampleNearest },
        { "equal sizes copy", 900, 600, { 0, 0, 899, 599 }, { 0, 0, 899, 599 }, resampleBoxOrBilinear },
        { "box clipped by the destination", 300, 200, { 0, 0, 899, 599 }, { 40, -30, 339, 169 }, resampleBoxAverage },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes plain (c.width, c.height), finished (c.width, c.height);
        resampleBox (plain, source, c.sourceBox, c.destinationBox, c.kind);
        // Atomic because several jobs may finish rows at once; each call touches just its own
        // counter and its own row.
        std::vector<std::atomic<int>> calls ((size_t) c.height);
        resampleBox (finished, source, c.sourceBox, c.destinationBox, c.kind, [&] (int y)
        {
            calls[(size_t) y]++;
            uint8_t* p = finished.getRow (y);
            for (int i = 0; i < c.width * 4; ++i)
                p[i] = (uint8_t) ~p[i];
        });
        // Clipping decides which rows get a call: with minY -30 and maxY 169 in a 200-row image,
        // rows 0 to 169 get one each and rows 170 to 199 none.
        const int top = std::max (0, (int) c.destinationBox.minY), bottom = std::min (c.height - 1, (int) c.destinationBox.maxY);
        int wrongCalls = 0, wrongBytes = 0;
        for (int y = 0; y < c.height; ++y)
        {
            const bool inBox = y >= top && y <= bottom;
            wrongCalls += calls[(size_t) y] != (inBox ? 1 : 0) ? 1 : 0;
            // ~ promotes the byte to int, so ~0 is -1; the cast back gives 255 and lets the
            // comparison work on bytes.
            for (int i = 0; i < c.width * 4; ++i)
                wrongBytes += finished.getRow (y)[i] != (uint8_t) (inBox ? ~plain.getRow (y)[i] : plain.getRow (y)[i]) ? 1 : 0;
        }
        EXPECT_EQ (wrongCalls, 0);
        EXPECT_EQ (wrongBytes, 0);
    }
}

TEST (PixelFillAndCopy, FillsAndChannels)
{
    SxImageRgbaBytes image (3, 2);
    SxBox box (0, 0, 0, 0);
    // A box of all zeros stands for the whole image, and fillBox writes the box it really used
    // back into its argument: 0, 0, 0, 0 becomes 0, 0, 2, 1.
    image.fillBox (box, px (255, 1, 2, 3));
    EXPECT_EQ (box, SxBox (0, 0, 2, 1));
    EXPECT_EQ (image.getPixel (2, 1), px (255, 1, 2, 3));

    // Clipping keeps the fractional bottom: 0.5 covers row 0 only, so row 1 keeps the first fill.
    SxBox partial (1, -4, 40, 0.5f);
    image.fillBox (partial, px (9, 9, 9, 9));
    EXPECT_EQ (partial, SxBox (1, 0, 2, 0.5f));
    EXPECT_EQ (row (image, 0), (std::vector<PackedColor> { px (255, 1, 2, 3), px (9, 9, 9, 9), px (9, 9, 9, 9) }));
    EXPECT_EQ (image.getPixel (1, 1), px (255, 1, 2, 3));

    image.setPixel (px (1, 2, 3, 4), 0, 0);
    // The bytes lie in memory as a, r, g, b; the conversion moves alpha from first to last in
    // place, and the reverse call restores the order.
    argbToRgba (image);
    const uint8_t* p = image.getData();
    EXPECT_EQ (std::vector<int> (p, p + 4), (std::vector<int> { 2, 3, 4, 1 }));
    rgbaToArgb (image);
    EXPECT_EQ (image.getPixel (0, 0), px (1, 2, 3, 4));

    SxImageAlphaByte mask (2, 2);
    mask.at (1, 0) = 200;
    // The mask value goes to r, g and b, and alpha becomes 255 even where the mask is 0.
    image.setFromGray (mask); // only the 2 x 2 both have
    EXPECT_EQ (row (image, 0), (std::vector<PackedColor> { px (255, 0, 0, 0), px (255, 200, 200, 200), px (9, 9, 9, 9) }));

    SxImageRgbaBytes small (2, 1);
    SxImageAlphaByte channel (2, 1);
    channel.at (0, 0) = 7;
    channel.at (1, 0) = 8;
    // Channels count from alpha as 0, so 2 is green. Index 9 ends up in blue, the last channel,
    // and green from the first call stays.
    small.setChannelFromAlpha (channel, 2);
    EXPECT_EQ (row (small, 0), (std::vector<PackedColor> { px (0, 0, 7, 0), px (0, 0, 8, 0) }));
    small.setChannelFromAlpha (channel, 9);
    EXPECT_EQ (row (small, 0), (std::vector<PackedColor> { px (0, 0, 7, 7), px (0, 0, 8, 8) }));

    image.clear();
    EXPECT_EQ (row (image, 1), (std::vector<PackedColor> (3, 0)));
}

TEST (PixelFillAndCopy, CopiesClipToBothBuffers)
{
    // Red and green hold a pixel's own x and y, so the expected rows tell where each copied pixel
    // came from; alpha 255 sets even pixel (0, 0) apart from an untouched zero.
    SxImageRgbaBytes src (3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.setPixel (px (255, x, y, 0), x, y);

    {
        SCOPED_TRACE ("copyRect at a negative position");
        SxImageRgbaBytes dst (3, 2);
        // Source (0, 0) would land at (-1, -1), so the source's first row and column are cut off
        // and (1, 1) arrives at (0, 0).
        copyRect (dst, src, SxBox (0, 0, 2, 1), SxVertex (-1, -1));
        EXPECT_EQ (row (dst, 0), (std::vector<PackedColor> { src.getPixel (1, 1), src.getPixel (2, 1), 0 }));
        EXPECT_EQ (row (dst, 1), (std::vector<PackedColor> (3, 0)));
    }
    {
        SCOPED_TRACE ("copyRect box past the source into a larger destination");
        SxImageRgbaBytes dst (5, 3);
        // The box shrinks to columns 1 to 2 and rows 0 to 1 and still starts at (2, 1) in the
        // destination, so column 4 stays zero.
        copyRect (dst, src, SxBox (1, 0, 10, 10), SxVertex (2, 1));
        EXPECT_EQ (row (dst, 1), (std::vector<PackedColor> { 0, 0, src.getPixel (1, 0), src.getPixel (2, 0), 0 }));
        EXPECT_EQ (row (dst, 2), (std::vector<PackedColor> { 0, 0, src.getPixel (1, 1), src.getPixel (2, 1), 0 }));
    }
    {
        SCOPED_TRACE ("copyPixelsFrom a larger buffer keeps to the common corner");
        SxImageRgbaBytes dst (2, 3);
        dst.fill (marker);
        // dst is narrower but taller than src: the shared part is 2 x 2, and row 2 keeps the
        // marker.
        dst.copyPixelsFrom (src);
        EXPECT_EQ (row (dst, 1), (std::vector<PackedColor> { src.getPixel (0, 1), src.getPixel (1, 1) }));
        EXPECT_EQ (row (dst, 2), (std::vector<PackedColor> { marker, marker }));
    }
    {
        SCOPED_TRACE ("copyRectUnclipped copies whole rows");
        SxImageRgbaBytes dst (4, 2);
        copyRectUnclipped (dst, src, SxBox (1, 1, 2, 1), SxVertex (2, 0));
        EXPECT_EQ (row (dst, 0), (std::vector<PackedColor> { 0, 0, src.getPixel (1, 1), src.getPixel (2, 1) }));
    }
}
