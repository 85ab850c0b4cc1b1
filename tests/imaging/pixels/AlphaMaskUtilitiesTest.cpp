/*
 * Covers two mask routines: filling a mask with the mean of red, green and blue, and resizing a
 * mask in place. The mean is checked with hand-worked values and by running AlphaMean's scalar and
 * vector row loops over the same pixels. Resizing is checked against resampleAlphaRect, called
 * with the filter that mode 4 should pick, and with constant masks, which must keep their value in
 * modes 0 to 4.
 */
#include "imaging/pixels/AlphaMaskUtilities.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/AlphaRectOps.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    // Runs from 0 in the first column to 255 in the last, so a lost edge shows. The max avoids a
    // division by zero for a width of 1.
    std::unique_ptr<SxImageAlphaByte> gradient (int w, int h)
    {
        auto m = std::make_unique<SxImageAlphaByte> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                m->at (x, y) = (uint8_t) ((x * 255) / std::max (1, w - 1));
        return m;
    }

    std::vector<uint8_t> bytesOf (const SxImageAlphaByte& m)
    {
        return std::vector<uint8_t> (m.getData(), m.getData() + m.getPixelCount());
    }
}

TEST (AlphaFromRgbaMean, FloorOfTheMeanIgnoringAlpha)
{
    struct Case { uint8_t a, r, g, b; int expected; };
    const Case cases[] = {
        { 255, 255, 255, 254, 254 }, // 764 / 3 = 254.67
        { 255, 255, 255, 255, 255 },
        { 0, 255, 255, 255, 255 },   // alpha never matters
        { 17, 1, 0, 0, 0 },
        { 200, 2, 2, 1, 1 },
    };
    SxImageRgbaBytes image (5, 1);
    for (int i = 0; i < 5; ++i)
        image.setPixel (packColor (cases[i].a, cases[i].r, cases[i].g, cases[i].b), i, 0);
    // The mask starts at another size to show that the call resizes it to the image.
    SxImageAlphaByte mask (3, 7);
    alphaFromRgbaMean (mask, image);
    ASSERT_EQ (mask.getWidth(), 5);
    ASSERT_EQ (mask.getHeight(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (mask.at (i, 0), cases[i].expected) << i;

    SxImageRgbaBytes empty (0, 0);
    alphaFromRgbaMean (mask, empty);
    EXPECT_EQ (mask.getWidth(), 0);
    EXPECT_EQ (mask.getHeight(), 0);
}

TEST (AlphaFromRgbaMean, BlockPathEqualsThePlainLoopForEverySumAndRowTail)
{
    // Every channel sum 0..765 (as red, green, blue triples), each with its own alpha.
    std::vector<uint8_t> pixels;
    for (int sum = 0; sum <= 765; ++sum)
    {
        // Spreads the sum over the channels, red first: 300 gives 255, 45, 0, and 765 fills all
        // three.
        const int r = std::min (sum, 255), g = std::min (sum - r, 255), b = sum - r - g;
        pixels.insert (pixels.end(), { (uint8_t) (sum * 37), (uint8_t) r, (uint8_t) g, (uint8_t) b });
    }
    const int count = (int) pixels.size() / 4;
    std::vector<uint8_t> plain ((size_t) count), block ((size_t) count);
    AlphaMean::rowScalar (pixels.data(), plain.data(), count);
    AlphaMean::rowVector (pixels.data(), block.data(), count);
    EXPECT_EQ (block, plain);
    EXPECT_EQ (plain[764], 254);

    // Row widths 1..40 from every start, so each tail length meets the block loop.
    for (int width = 1; width <= 40; ++width)
        for (int start = 0; start + width <= count; start += 53)
        {
            // The extra byte is a guard. Comparing the rows includes it, yet two loops overrunning
            // alike would still match, so it is also checked by itself.
            std::vector<uint8_t> a ((size_t) width + 1, 0xAB), b ((size_t) width + 1, 0xAB);
            AlphaMean::rowScalar (pixels.data() + 4 * start, a.data(), width);
            AlphaMean::rowVector (pixels.data() + 4 * start, b.data(), width);
            ASSERT_EQ (a, b) << "width " << width << " start " << start;
            EXPECT_EQ (b[(size_t) width], 0xAB) << "wrote past the row";
        }
}

TEST (ResizeAlphaImage, BlankModeGivesZerosOfTheNewSize)
{
    auto m = gradient (9, 4);
    resizeAlphaImage (*m, 12, 5, AlphaMean::blankMode);
    ASSERT_EQ (m->getWidth(), 12);
    ASSERT_EQ (m->getHeight(), 5);
    EXPECT_EQ (bytesOf (*m), std::vector<uint8_t> (60, 0));
}

TEST (ResizeAlphaImage, ModeFourChoosesByWidth)
{
    // Shrinking in width draws as bilinear, growing as box average, equal widths pass mode 4 on.
    struct Case { int fromW, fromH, toW, toH, drawnAs; };
    // Mode 4 chooses the other way round from resampleAlphaRect's own mode 4, which averages when
    // narrowing: 500 to 250 is bilinear here, 100 to 250 a box average. Equal widths leave the
    // choice to resampleAlphaRect.
    const Case cases[] = {
        { 500, 3, 250, 3, alphaBilinear },
        { 100, 3, 250, 3, alphaBoxAverage },
        { 250, 3, 250, 7, alphaBoxOrBilinear },
        { 250, 7, 250, 3, alphaBoxOrBilinear },
    };
    for (const auto& c : cases)
    {
        auto resizedMask = gradient (c.fromW, c.fromH);
        auto& resized = *resizedMask;
        resizeAlphaImage (resized, c.toW, c.toH, alphaBoxOrBilinear);

        // The resize overwrites its mask, so the reference is drawn from a second, identical
        // gradient. Boxes include their last pixel, hence the width and height minus 1.
        const auto source = gradient (c.fromW, c.fromH);
        SxImageAlphaByte expected (c.toW, c.toH);
        resampleAlphaRect (expected, *source, SxBox (0.0f, 0.0f, (float) (c.fromW - 1), (float) (c.fromH - 1)),
                           SxBox (0.0f, 0.0f, (float) (c.toW - 1), (float) (c.toH - 1)), c.drawnAs);
        ASSERT_EQ (resized.getWidth(), c.toW);
        ASSERT_EQ (resized.getHeight(), c.toH);
        EXPECT_EQ (bytesOf (resized), bytesOf (expected)) << c.fromW << " -> " << c.toW;
        // The whole range survives: the right edge is still the source's last column.
        EXPECT_EQ (resized.at (c.toW - 1, 0), 255);
        EXPECT_EQ (resized.at (0, c.toH - 1), 0);
    }
}

TEST (ResizeAlphaImage, StaysInsideTheSourceAtEverySize)
{
    // One-pixel and one-row masks at the edges of the source box (run under the sanitizers).
    struct Case { int fromW, fromH, toW, toH; };
    // The last two cases have no pixels on one side: from 0 x 0 only the new size is checked, and
    // to 0 x 0 the pixel loop has nothing to visit.
    const Case cases[] = { { 1, 1, 5, 5 }, { 5, 5, 1, 1 }, { 1, 9, 3, 2 }, { 17, 1, 4, 1 }, { 3, 3, 3, 3 }, { 0, 0, 4, 4 }, { 6, 6, 0, 0 } };
    for (const auto& c : cases)
        for (int mode : { 0, 1, 2, 3, 4 })
        {
            SxImageAlphaByte m (c.fromW, c.fromH);
            // A weighted mean of 200s is 200, so another value points to wrong weights or to a
            // pixel from outside the mask.
            std::fill (m.getData(), m.getData() + m.getPixelCount(), (uint8_t) 200);
            resizeAlphaImage (m, c.toW, c.toH, mode);
            ASSERT_EQ (m.getWidth(), c.toW);
            ASSERT_EQ (m.getHeight(), c.toH);
            if (c.fromW > 0)
                for (size_t i = 0; i < m.getPixelCount(); ++i)
                    ASSERT_EQ (m.getData()[i], 200) << c.fromW << "x" << c.fromH << " mode " << mode;
        }
}
