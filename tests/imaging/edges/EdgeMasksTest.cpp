/*
 * Checks the edge-mask filters and the RGBA Gaussian blur on small synthetic images: flat fields,
 * a vertical step, a thin line, a single bright pixel and noise. Flat and step inputs have results
 * that can be worked out by hand, so those checks name exact values or loose bounds at chosen
 * pixels. Several filters write into a separate output while others change their argument, and the
 * in-place checks run the separate form first, because the in-place call destroys the input. No
 * state is shared between the tests.
 */
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/edges/GaussianRatioEdgeMask.h"
#include "imaging/edges/SketchEdgeMask.h"
#include "imaging/edges/SobelEdgeMasks.h"
#include "imaging/edges/ThresholdEdgeMasks.h"
#include "imaging/filters/GaussianBlurRgba.h"
#include "support/TestMasks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
    // The returned reference adopts the new image, so callers never delete it. The fill treats the
    // mask as one contiguous block of one byte per pixel.
    SxRef<SxImageAlphaByte> constantMask (int width, int height, uint8_t value)
    {
        auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
        std::memset (mask->getData(), value, mask->getPixelCount());
        return mask;
    }

    // 0 left of column `step`, 255 from it on.
    SxRef<SxImageAlphaByte> stepMask (int width, int height, int step)
    {
        auto mask = constantMask (width, height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = step; x < width; ++x)
                mask->at (x, y) = 255;
        return mask;
    }


    // Sizes are compared first, so memcmp never runs past the end of the smaller mask.
    bool sameBytes (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
    {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight()
            && std::memcmp (a.getData(), b.getData(), a.getPixelCount()) == 0;
    }
}

TEST (SobelEdgeMask, ConstantStepBordersAndInPlace)
{
    const auto flat = constantMask (9, 7, 140);
    SxImageAlphaByte flatEdges (9, 7);
    sobelEdgeMask (*flat, flatEdges);
    EXPECT_TRUE (sameBytes (flatEdges, *constantMask (9, 7, 0)));

    // |gx| = 1020 in the two columns beside the step, clamped to 255; the border stays 0.
    const auto step = stepMask (10, 6, 5);
    SxImageAlphaByte edges (10, 6);
    sobelEdgeMask (*step, edges);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const bool border = x == 0 || y == 0 || x == 9 || y == 5;
            EXPECT_EQ (edges.at (x, y), ! border && (x == 4 || x == 5) ? 255 : 0) << x << "," << y;
        }

    const auto noise = TestMasks::randomMask (23, 17, 2);
    SxImageAlphaByte apart (23, 17);
    sobelEdgeMask (*noise, apart);
    // Source and destination are the same mask here. A filter that read neighbours it had already
    // overwritten would differ from the separate result.
    sobelEdgeMask (*noise, *noise);
    EXPECT_TRUE (sameBytes (apart, *noise));
}

TEST (EdgeWorkingSize, LongerSideBecomesTheWorkingSide)
{
    struct Case { int width, height; float side; int w, h; };
    // 3000x2000 is halved and 500x400 is enlarged three times, so the size is scaled both up and
    // down. Masks one pixel wide or high keep their own size instead of being stretched to 1500.
    for (auto c : { Case { 3000, 2000, 1500.0f, 1500, 1000 }, Case { 500, 400, 1500.0f, 1500, 1200 },
                    Case { 1, 300, 1500.0f, 1, 300 }, Case { 300, 1, 1500.0f, 300, 1 } })
    {
        int w = 0, h = 0;
        edgeWorkingSize (c.width, c.height, c.side, w, h);
        EXPECT_EQ (w, c.w) << c.width << "x" << c.height;
        EXPECT_EQ (h, c.h) << c.width << "x" << c.height;
    }
    int w = 0, h = 0;
    edgeWorkingSize (2000, 3000, 1500.0f, w, h);
    // The portrait case allows one pixel of difference, unlike the exact landscape cases above.
    EXPECT_NEAR (h, 1500, 1);
    EXPECT_NEAR (w, 1000, 1);
}

TEST (SobelEdgeMask, ScaledAndGradientFormsFindTheStepAtAnySize)
{
    // Both functions share one signature, so a single loop can run them through a function
    // pointer.
    for (auto form : { &scaledSobelEdgeMask, &gradientEdgeMask })
    {
        const auto step = stepMask (300, 200, 150);
        SxImageAlphaByte out (300, 200);
        form (*step, out, 1.0f, 1500.0f);
        // Column 150 is the first bright one. Columns 20 and 280 lie at least 130 pixels from the
        // step and must be exactly 0.
        EXPECT_GT (out.at (150, 100), 120);
        EXPECT_EQ (out.at (20, 100), 0);
        EXPECT_EQ (out.at (280, 100), 0);
    }
}

TEST (ThresholdMasks, AdaptiveThresholdAllowance)
{
    // A pixel 10 below a field of 100 sits about 9 below its blur: below it at sensitivity 1, within the
    // allowance of 12.75 at sensitivity 0; a pixel 20 below is outside both.
    auto mask = constantMask (15, 15, 100);
    mask->at (5, 7) = 90;
    mask->at (10, 7) = 80;
    struct Case { float sensitivity; uint8_t at90, at80, field; };
    // Sensitivities 2 and -1 expect the same results as 1 and 0, so values outside that range must
    // act as if limited to it.
    for (auto c : { Case { 1.0f, 0, 0, 255 }, Case { 0.0f, 255, 0, 255 }, Case { 2.0f, 0, 0, 255 }, Case { -1.0f, 255, 0, 255 } })
    {
        SxImageAlphaByte out (15, 15);
        adaptiveThresholdMask (*mask, out, 1.0f, c.sensitivity);
        EXPECT_EQ (out.at (5, 7), c.at90) << c.sensitivity;
        EXPECT_EQ (out.at (10, 7), c.at80) << c.sensitivity;
        EXPECT_EQ (out.at (0, 0), c.field) << c.sensitivity;
    }
    // In place gives the same.
    SxImageAlphaByte apart (15, 15);
    adaptiveThresholdMask (*mask, apart, 2.0f, 0.3f);
    adaptiveThresholdMask (*mask, *mask, 2.0f, 0.3f);
    EXPECT_TRUE (sameBytes (apart, *mask));
}

TEST (ThresholdMasks, BandThreshold)
{
    auto mask = constantMask (4, 1, 0);
    const uint8_t values[4] = { 0, 26, 27, 200 };
    std::memcpy (mask->getData(), values, 4);
    // The lower bound is inclusive and the upper one exclusive: 0 and 26 become 255, while 27 and
    // 200 become 0. The mask is rewritten in place.
    bandThresholdMask (*mask, 0.0f, 27.0f, 255);
    EXPECT_EQ (mask->at (0, 0), 255);
    EXPECT_EQ (mask->at (1, 0), 255);
    EXPECT_EQ (mask->at (2, 0), 0);
    EXPECT_EQ (mask->at (3, 0), 0);
}

TEST (ThresholdMasks, BlurredLevelsOfAConstantAndOfAStep)
{
    SxImageAlphaByte out (20, 20);
    blurredLevelsMask (*constantMask (20, 20, 90), out, 3.0f, 1.0f);
    EXPECT_TRUE (sameBytes (out, *constantMask (20, 20, 255)));

    // Dark next to bright is darker than its surroundings: the dark side of a step goes dark, the bright
    // side stays white.
    auto step = stepMask (40, 10, 20);
    // Raises the dark side from 0 to 120, giving a step from 120 to 255 between columns 19 and 20.
    // Column 19 is the last dark one; columns 5 and 30 are far enough away to stay white.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            step->at (x, y) = 120;
    SxImageAlphaByte levels (40, 10);
    blurredLevelsMask (*step, levels, 4.0f, 1.0f);
    EXPECT_EQ (levels.at (30, 5), 255);
    EXPECT_EQ (levels.at (5, 5), 255);
    EXPECT_LT (levels.at (19, 5), 150);
}

TEST (GaussianRatioEdgeMask, ConstantMaskAndDarkCoarseBlur)
{
    SxImageAlphaByte out (30, 20);
    gaussianRatioEdgeMask (*constantMask (30, 20, 100), out, 6.0f, 1.0f, 0.25f);
    EXPECT_TRUE (sameBytes (out, *constantMask (30, 20, 255)));

    // Coarse blur 0, 1 or 2 gives 0 whatever the ratio.
    for (uint8_t v : { 0, 1, 2 })
    {
        // The mask still holds 255 from the check above when the loop starts, so the first pass
        // also proves that the zeros are really written.
        recursiveDogEdgeMask (*constantMask (30, 20, v), out, 4.0f);
        EXPECT_TRUE (sameBytes (out, *constantMask (30, 20, 0))) << (int) v;
    }

    // A thin dark line on a light field: the line is dark in the result, the field white.
    auto line = constantMask (40, 40, 200);
    for (int y = 0; y < 40; ++y)
        line->at (20, y) = 40;
    SxImageAlphaByte lineEdges (40, 40);
    recursiveDogEdgeMask (*line, lineEdges, 6.0f);
    EXPECT_LT (lineEdges.at (20, 20), 60);
    EXPECT_GT (lineEdges.at (5, 20), 240);
}

TEST (SketchEdgeMask, LinesAlongAStepAndDarkFill)
{
    auto step = stepMask (120, 80, 60);
    // Works in place and keeps the size. The polarity is the reverse of the ratio masks above:
    // lines come out bright on a nearly black ground.
    sketchEdgeMask (*step, 1.0f, 0.5f, 150.0f);
    EXPECT_EQ (step->getWidth(), 120);
    EXPECT_GT (step->at (60, 40), 150);
    EXPECT_LT (step->at (10, 40), 10);
    EXPECT_LT (step->at (110, 40), 10);

    // darkFill screens the dark region (below 27 darkFill) over the lines.
    auto dark = stepMask (60, 40, 30);
    // The second call gets its own copy of the step, so its input does not depend on what the
    // first call does to `dark`. The two calls differ only in the darkFill argument, 0 against 1.
    auto copy = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (60, 40));
    copy->copyPixelsFrom (*dark);
    SxImageAlphaByte plain (60, 40), filled (60, 40);
    sketchEdgeCore (*dark, plain, true, 1.0f, 0.2f, 0.0f, 0.3f);
    sketchEdgeCore (*copy, filled, true, 1.0f, 0.2f, 1.0f, 0.3f);
    EXPECT_LT (plain.at (5, 20), 10);
    EXPECT_GT (filled.at (5, 20), 240);
    // The bright side, at 255, is far above the limit of 27, so even full darkFill leaves it dark.
    EXPECT_LT (filled.at (55, 20), 10);
}

TEST (GaussianBlurRgba, ConstantStaysAndInPlaceMatches)
{
    SxImageRgbaBytes flat (16, 12), blurred (16, 12);
    // Four different channel values, so swapped channels or a rounding drift in one of them would
    // show in the byte comparison.
    flat.fill (packColor (200, 10, 90, 250));
    gaussianBlurRgba (flat, blurred, 2.0f, 3.0f);
    EXPECT_EQ (std::memcmp (flat.getData(), blurred.getData(), flat.getPixelCount() * 4), 0);

    SxImageRgbaBytes impulse (21, 21), apart (21, 21);
    // The zero expected at (10, 12) below relies on a new image starting out cleared.
    impulse.setPixel (0xffffffffu, 10, 10);
    // A blur amount of 0 in the last argument must leave the y axis alone.
    gaussianBlurRgba (impulse, apart, 2.0f, 0.0f);
    EXPECT_GT (apart.getPixel (12, 10) & 0xff, 0u);    // spread along x
    EXPECT_EQ (apart.getPixel (10, 12) & 0xff, 0u);    // not along y
    gaussianBlurRgba (impulse, impulse, 2.0f, 0.0f);
    EXPECT_EQ (std::memcmp (impulse.getData(), apart.getData(), impulse.getPixelCount() * 4), 0);
}
