/*
 * Checks the saturation change on colour images and the levels curve on masks. Saturation is
 * tested into a separate image and in place, with alpha carried over and mismatched sizes refused.
 * The levels curve stretches the range between a black and a white point, bends it by an exponent
 * taken from gamma, and mixes the result with the old value by amount, inside a box clipped to the
 * mask. Both must keep defined results for extreme settings.
 */
#include "imaging/colour/SaturationLevels.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (SaturationAdjust, PixelsByHand)
{
    struct Case { const char* name; float amount; PackedColor in, expected; };
    // An amount of -1 removes all saturation, 0 keeps it and 1 doubles it up to the limit of 255.
    // Even at 0 the pixel goes through HSL and back, so rounding can move a channel by one.
    const Case cases[] = {
        { "amount -1 gives rounded lightness grey", -1.0f, packColor (90, 200, 100, 0), packColor (90, 100, 100, 100) },
        { "amount 0 keeps grey", 0.0f, packColor (255, 128, 128, 128), packColor (255, 128, 128, 128) },
        // L rounds to 128, m1 = 128 / 127.5 - 1 -> trunc (m1 * 255 + 0.5) = 1
        { "amount 0 round trip of red", 0.0f, packColor (255, 255, 0, 0), packColor (255, 255, 1, 1) },
        // S 255 -> 255; same as amount 0
        { "amount 1 on full saturation", 1.0f, packColor (7, 255, 0, 0), packColor (7, 255, 1, 1) },
        // (150, 100, 100): L 125, S = 255 * 50 / 250 = 51 -> 102; m2 = 125 * 357 / 65025 = 0.68627,
        // m1 = 0.29412: red 175, green and blue 75
        { "amount 1 doubles saturation", 1.0f, packColor (0, 150, 100, 100), packColor (0, 175, 75, 75) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes src (1, 1), dst (1, 1);
        src.setPixel (c.in, 0, 0);
        ASSERT_TRUE (adjustHueSaturation (src, dst, c.amount));
        EXPECT_EQ (dst.getPixel (0, 0), c.expected);
        // The in-place run comes second because it overwrites the source that the first run reads.
        adjustHueSaturation (src, src, c.amount);
        EXPECT_EQ (src.getPixel (0, 0), c.expected) << "in place";
    }
}

TEST (SaturationAdjust, SizeMismatchWritesNothing)
{
    SxImageRgbaBytes src (4, 4), dst (3, 4);
    // A marker pixel: it must survive, since the call has to compare the sizes before it writes to
    // the destination.
    dst.setPixel (packColor (1, 2, 3, 4), 0, 0);
    EXPECT_FALSE (adjustHueSaturation (src, dst, 0.5f));
    EXPECT_EQ (dst.getPixel (0, 0), packColor (1, 2, 3, 4));
}

TEST (SaturationAdjust, AmountMinusOneIsGreyEverywhereAndAlphaKept)
{
    SxImageRgbaBytes img (37, 23);
    // Fills the image with varied colours whose alpha equals red. Blue passes 255 once x + y
    // reaches 52, where 260 becomes 4 because the cast keeps the low 8 bits.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            img.setPixel (packColor ((uint8_t) (x * 7), (uint8_t) (x * 7), (uint8_t) (y * 11), (uint8_t) ((x + y) * 5)), x, y);
    SxImageRgbaBytes out (37, 23);
    ASSERT_TRUE (adjustHueSaturation (img, out, -1.0f));
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
        {
            const uint8_t* p = out.getRow (y) + x * 4;
            const uint8_t* q = img.getRow (y) + x * 4;
            ASSERT_EQ (p[0], q[0]);
            ASSERT_EQ (p[1], p[2]);
            ASSERT_EQ (p[2], p[3]);
            const int mx = std::max ({ q[1], q[2], q[3] }), mn = std::min ({ q[1], q[2], q[3] });
            // The added 1 rounds halves up: channels 255 and 0 give 256 / 2 = 128, where plain
            // truncation would give 127.
            ASSERT_EQ (p[1], (mx + mn + 1) / 2);
        }
}

namespace
{
    // Needs a mask at least 256 wide. Since pixel x holds the value x, the output at x is the
    // curve's result for that input.
    void fillRamp (SxImageAlphaByte& ramp)
    {
        for (int x = 0; x < 256; ++x)
            ramp.at (x, 0) = (uint8_t) x;
    }
}

TEST (MaskLevels, CurveValues)
{
    struct Case { const char* name; int lo, hi; float gamma, amount; int in, expected; };
    // The mix is curve * amount + old * (1 - amount). Input 220 lies above the white point, so
    // amount 2 gives 255 * 2 - 220 = 290, which has to clamp to 255 and not wrap to 34.
    const Case cases[] = {
        { "zero stays zero", 50, 200, 0.5f, 1.0f, 0, 0 },
        { "below black point", 50, 200, 0.5f, 1.0f, 30, 0 },
        { "at black point", 50, 200, 0.5f, 1.0f, 50, 0 },
        { "at white point", 50, 200, 0.5f, 1.0f, 200, 255 },
        { "above white point", 50, 200, 0.5f, 1.0f, 240, 255 },
        // (125 - 50) * 255 / 150 = 127.5, exponent 1
        { "middle linear", 50, 200, 0.5f, 1.0f, 125, 127 },
        // exponent (1 - 0.49) * 15 + 1 = 8.65: (127/255)^8.65 * 255 = 0.6
        { "high gamma darkens", 50, 200, 1.0f, 1.0f, 125, 0 },
        // exponent 0.5: sqrt (127 / 255) * 255 = 179.96
        { "gamma 0 brightens", 50, 200, 0.0f, 1.0f, 125, 179 },
        { "amount 0 is identity", 50, 200, 0.5f, 0.0f, 125, 125 },
        // 127 * 0.5 + 30 * 0.5 with 30 -> 0
        { "half amount mixes", 50, 200, 0.5f, 0.5f, 30, 15 },
        { "amount 2 clamps instead of wrapping", 50, 200, 0.5f, 2.0f, 220, 255 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte mask (1, 1);
        mask.at (0, 0) = (uint8_t) c.in;
        // A default box does not limit the effect: the pixel still goes through the curve.
        applyLevels (mask, c.lo, c.hi, SxBox(), c.gamma, c.amount);
        EXPECT_EQ (mask.at (0, 0), c.expected);
    }
}

TEST (MaskLevels, AmountZeroLeavesRampUnchanged)
{
    SxImageAlphaByte ramp (256, 1);
    fillRamp (ramp);
    // With amount 0 the old value has full weight, so neither the points nor gamma may leave a
    // trace.
    applyLevels (ramp, 30, 180, SxBox(), 0.7f, 0.0f);
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ (ramp.at (x, 0), x);
}

TEST (MaskLevels, BoxReachingOutsideTheMaskIsClipped)
{
    // The changed columns run from firstChanged to lastChanged inclusive; the pair 99, -1 matches
    // no column, for boxes that miss the mask.
    struct Case { const char* name; SxBox box; int firstChanged, lastChanged; };
    // Box corners are inclusive, so 2 to 4 changes three pixels. In a mask 8 wide, a box from 6 to
    // 40 is cut to columns 6 and 7.
    const Case cases[] = {
        { "inside", SxBox (2, 0, 4, 0), 2, 4 },
        { "past the right edge", SxBox (6, -3, 40, 9), 6, 7 },
        { "left of the mask", SxBox (-20, 0, -5, 0), 99, -1 },
        { "right of the mask", SxBox (20, 0, 30, 0), 99, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte mask (8, 1);
        for (int x = 0; x < 8; ++x)
            mask.at (x, 0) = 100;
        applyLevels (mask, 100, 200, c.box, 0.5f, 1.0f); // 100 -> 0
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (mask.at (x, 0), (x >= c.firstChanged && x <= c.lastChanged) ? 0 : 100) << x;
    }
}

TEST (MaskLevels, ExtremeSettingsStayDefined)
{
    struct Case { const char* name; int lo, hi; float gamma, amount; };
    // The distance between the extreme points is 2^32 - 1, which does not fit in an int.
    const Case cases[] = {
        { "extreme points", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0.5f, 1.0f },
        { "negative gamma", 10, 200, -5.0f, 1.0f },
        { "huge amount", 10, 200, 0.5f, 1.0e30f },
        { "not-a-number gamma", 10, 200, std::nanf (""), 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte ramp (256, 1);
        fillRamp (ramp);
        applyLevels (ramp, c.lo, c.hi, SxBox(), c.gamma, c.amount);
        // Only input 0 is checked, as it must stay 0 under every setting; for the other values it
        // is enough that the call completes.
        EXPECT_EQ (ramp.at (0, 0), 0);
    }

    SxImageRgbaBytes image (2, 2);
    image.setPixel (packColor (255, 200, 100, 0), 1, 1);
    EXPECT_TRUE (adjustHueSaturation (image, image, 1.0e30f));
    // Works on the result of the call before. Colour (200, 100, 0) is already fully saturated, so
    // the first call leaves its lightness at 100, and this one turns it into grey 100.
    EXPECT_TRUE (adjustHueSaturation (image, image, -1.0e30f));
    EXPECT_EQ (image.getPixel (1, 1), packColor (255, 100, 100, 100));
}
