/*
 * Checks the curve that applies contrast and bias to a mask, writing from a source into a
 * destination that may be the same mask. Contrast bends the values around the middle while holding
 * 0 and 255 fixed; bias then scales values down or lifts them towards white. Most tests run a ramp
 * holding every byte value, so the output row is the curve itself and can be checked for its ends,
 * its order and its limits.
 */
#include "imaging/colour/ToneCurve.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    // 1 x 256 ramp: pixel x holds the value x.
    void fillRamp (SxImageAlphaByte& ramp)
    {
        for (int x = 0; x < 256; ++x)
            ramp.at (x, 0) = (uint8_t) x;
    }
}

TEST (ToneCurve, ValuesFromTheCurveByHand)
{
    struct Case { const char* name; float bias, contrast; int in, expected; };
    // Contrast 0.5 means exponent 1 / (1 - 0.5) = 2, and -0.5 means exponent 1 - 0.5 = 0.5.
    // Contrast 1 is held at 0.99, so the exponent stays finite at 100.
    const Case cases[] = {
        // (2 * 64/255)^2 * 127.5 = 32.1
        { "contrast 0.5 lower half", 0.0f, 0.5f, 64, 32 },
        { "contrast 0.5 just below middle", 0.0f, 0.5f, 127, 126 },
        { "contrast 0.5 middle", 0.0f, 0.5f, 128, 128 },
        // (2 * 64/255)^0.5 * 127.5 = 90.3
        { "contrast -0.5 flattens", 0.0f, -0.5f, 64, 90 },
        { "contrast 1 is 0.99 below", 0.0f, 1.0f, 127, 86 },
        { "contrast 1 is 0.99 above", 0.0f, 1.0f, 128, 168 },
        { "contrast past -1 is -0.99", 0.0f, -3.0f, 0, 0 },
        { "negative bias scales", -0.5f, 0.0f, 200, 100 },
        // (1 - 100/255) * 0.5 * 255 + 100 = 177.5
        { "positive bias lifts", 0.5f, 0.0f, 100, 177 },
        { "zero bias zero contrast copies", 0.0f, 0.0f, 77, 77 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte src (1, 1), dst (1, 1);
        src.at (0, 0) = (uint8_t) c.in;
        contrastBiasLut (dst, src, c.bias, c.contrast);
        EXPECT_EQ (dst.at (0, 0), c.expected);
    }
}

TEST (ToneCurve, EndsStayFixedAndCurveIsMonotonicForEveryContrast)
{
    for (float contrast : { -0.99f, -0.5f, -0.1f, 0.1f, 0.5f, 0.9f, 0.99f })
    {
        SCOPED_TRACE (contrast);
        SxImageAlphaByte ramp (256, 1);
        fillRamp (ramp);
        SxImageAlphaByte out (256, 1);
        contrastBiasLut (out, ramp, 0.0f, contrast);
        EXPECT_EQ (out.at (0, 0), 0);
        EXPECT_EQ (out.at (255, 0), 255);
        // A later input may equal the one before it but never fall below it, or the curve would
        // reverse tones.
        for (int x = 1; x < 256; ++x)
            ASSERT_GE (out.at (x, 0), out.at (x - 1, 0)) << x;
    }
}

TEST (ToneCurve, InPlaceEqualsSeparateAndSmallerDestinationIsSafe)
{
    SxImageAlphaByte ramp (256, 1);
    fillRamp (ramp);
    SxImageAlphaByte separate (256, 1);
    // This has to run before the in-place call, which overwrites the ramp that both results start
    // from.
    contrastBiasLut (separate, ramp, 0.2f, 0.4f);
    contrastBiasLut (ramp, ramp, 0.2f, 0.4f);
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ (ramp.at (x, 0), separate.at (x, 0));

    SxImageAlphaByte source (256, 1);
    fillRamp (source);
    SxImageAlphaByte small (10, 1);
    // The destination is narrower than the source, so only its own 10 pixels may be written. Zero
    // bias and contrast copy, so they hold 0 to 9.
    contrastBiasLut (small, source, 0.0f, 0.0f);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ (small.at (x, 0), x);
}

TEST (ToneCurve, ExtremeSettingsStayDefined)
{
    // Saturated bias values keep their low 8 bits: everything below white lifts to 255 (or, negative,
    // drops to 0); not-a-number settings count as 0, so the mask is copied.
    const auto white = [] (int) { return 255; };
    const auto black = [] (int) { return 0; };
    const auto same = [] (int x) { return x; };
    // expected maps an input value to its result, because the not-a-number cases must return the
    // ramp itself and not one constant.
    struct Case { const char* name; float bias, contrast; std::function<int (int)> expected; };
    const Case cases[] = {
        { "huge bias", 1.0e20f, 0.5f, white },
        { "huge negative bias", -1.0e20f, -0.5f, black },
        { "not-a-number contrast", 0.0f, std::nanf (""), same },
        { "not-a-number bias", std::nanf (""), 0.0f, same },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte ramp (256, 1);
        fillRamp (ramp);
        contrastBiasLut (ramp, ramp, c.bias, c.contrast);
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ (ramp.at (x, 0), c.expected (x)) << x;
    }

    // The steepest contrast: ends fixed, monotonic, a sharp step at the middle.
    SxImageAlphaByte ramp (256, 1);
    fillRamp (ramp);
    contrastBiasLut (ramp, ramp, 0.0f, 0.99f);
    EXPECT_EQ (ramp.at (0, 0), 0);
    EXPECT_EQ (ramp.at (255, 0), 255);
    // (2 * 127 / 255)^100 * 127.5 = 86.07. The upper half mirrors the lower one, so 128 gives 255
    // - 86.07 = 168.93, cut to 168: a jump of 82 between neighbouring inputs.
    EXPECT_EQ (ramp.at (127, 0), 86);
    EXPECT_EQ (ramp.at (128, 0), 168);
    for (int x = 1; x < 256; ++x)
        ASSERT_GE (ramp.at (x, 0), ramp.at (x - 1, 0)) << x;
}
