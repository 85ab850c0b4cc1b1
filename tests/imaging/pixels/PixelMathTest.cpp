/*
 * Checks the small conversions between numbers and bytes, and the interpolation built on them,
 * mostly by walking their whole input range. Expected values come from slower arithmetic written
 * out here, such as a step-by-step clamp or an integer quotient with the rounding made explicit.
 * Tables add the values a walk does not reach or make obvious: not-a-number, infinities, halves
 * and positions off the end of an axis. The bilinear test feeds the result of byteTap into
 * bilinearByte, so it depends on both.
 */
#include "imaging/pixels/PixelMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // The byte a value stands for, worked out the slow way: not-a-number and everything up to 0 is 0,
    // everything from 255 on is 255, the rest is the whole part.
    uint8_t referenceByte (double v)
    {
        // Not-a-number has to be caught first: it fails both comparisons, and converting it to a
        // byte is undefined.
        if (std::isnan (v) || v <= 0.0)
            return 0;
        if (v >= 255.0)
            return 255;
        return (uint8_t) std::floor (v);
    }

    // Copying the bytes is the defined way to reinterpret them; reading the integer through a
    // float pointer would break the aliasing rules.
    float floatFromBits (uint32_t bits)
    {
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        return f;
    }
}

TEST (PixelMathClampTruncToByte, EveryFloatOfEveryExponentMatchesTheReference)
{
    // Every sign and exponent with the top 8 mantissa bits walked (low bits all clear or all set), and
    // every float from 128 to 257, where the whole part and the clamp meet.
    for (uint32_t high = 0; high < (1u << 18); ++high)
    {
        // The upper 17 bits of the counter become sign, exponent and the top 8 mantissa bits, and
        // its lowest bit sets or clears the other 15. A counter of 3 gives 0x8000 | 0x7fff =
        // 0xffff. Infinities and not-a-number patterns are part of the walk.
        const float f = floatFromBits ((high >> 1) << 15 | (high & 1u) * 0x7fffu);
        ASSERT_EQ (clampTruncToByte (f), referenceByte (f)) << f;
        ASSERT_EQ (clampTruncToByte ((double) f), referenceByte (f)) << f;
    }
    // nextafter moves to the adjacent float, so no value in the range is skipped; that makes over
    // 8 million steps.
    for (float f = 128.0f; f < 257.0f; f = std::nextafter (f, 300.0f))
        ASSERT_EQ (clampTruncToByte (f), referenceByte (f)) << f;
}

TEST (PixelMathClampTruncToByte, EdgesAndSpecialValues)
{
    struct Case { const char* name; double value; uint8_t expected; };
    const Case cases[] = {
        { "not a number", std::numeric_limits<double>::quiet_NaN(), 0 },
        { "minus infinity", -std::numeric_limits<double>::infinity(), 0 },
        { "infinity", std::numeric_limits<double>::infinity(), 255 },
        { "just below 1", 0.999999, 0 },
        { "just below 255", 254.99, 254 },
        { "255", 255.0, 255 },
        { "minus zero", -0.0, 0 },
        { "past the int range", 1.0e12, 255 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (clampTruncToByte (c.value), c.expected);
        // The float version shares the expected bytes because 0.999999 and 254.99 stay below 1 and
        // 255 when narrowed to float.
        EXPECT_EQ (clampTruncToByte ((float) c.value), c.expected);
    }
}

// The cases 0.5 and 254.5 fix the direction of ties: rounding halves to the even neighbour would
// give 0 and 254 instead of 1 and 255.
TEST (PixelMathClampRoundToByte, NearestWithHalvesUpAndClamped)
{
    struct Case { const char* name; float value; uint8_t expected; };
    const Case cases[] = {
        { "not a number", std::numeric_limits<float>::quiet_NaN(), 0 },
        { "below zero", -3.0f, 0 },
        { "minus a half", -0.5f, 0 },
        { "just below a half", 0.49f, 0 },
        { "a half", 0.5f, 1 },
        { "127.5", 127.5f, 128 },
        { "254.49", 254.49f, 254 },
        { "254.5", 254.5f, 255 },
        { "past 255", 300.0f, 255 },
        { "infinity", std::numeric_limits<float>::infinity(), 255 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (clampRoundToByte (c.value), c.expected);
    }
}

TEST (PixelMathLerp256, EveryPairAndWeightRoundsToNearestWithHalvesDown)
{
    // The weight runs to 256 inclusive, where the result must be exactly b, just as weight 0 must
    // give a.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            for (int w = 0; w <= 256; ++w)
            {
                // exact value in 256ths; a half rounds down
                const int num = a * (256 - w) + b * w;
                // For a = 0 and b = 1, weight 128 leaves a remainder of exactly 128 and gives 0,
                // while weight 129 gives 1.
                const int expected = num % 256 > 128 ? num / 256 + 1 : num / 256;
                ASSERT_EQ (lerp256 (a, b, w), expected) << a << " " << b << " " << w;
            }
}

TEST (PixelMathByteTap, PositionsClampAndSplitIntoIndicesAndWeight)
{
    struct Case { const char* name; float p; int size; ByteTap expected; };
    // The weight is the fraction in 256ths, truncated: 0.25 * 256 = 64, and 0.999 * 256 = 255.7
    // becomes 255. From the last sample on, both indices are the last one, so a reader never steps
    // past the axis. The huge position exceeds the int range and must be clamped before it is
    // converted.
    const Case cases[] = {
        { "start", 0.0f, 4, { 0, 1, 0 } },
        { "quarter", 1.25f, 4, { 1, 2, 64 } },
        { "just below the next", 1.999f, 4, { 1, 2, 255 } },
        { "last sample", 3.0f, 4, { 3, 3, 0 } },
        { "past the end", 3.6f, 4, { 3, 3, 0 } },
        { "negative", -0.4f, 4, { 0, 1, 0 } },
        { "not a number", std::numeric_limits<float>::quiet_NaN(), 4, { 0, 1, 0 } },
        { "infinity", std::numeric_limits<float>::infinity(), 4, { 3, 3, 0 } },
        { "one sample", 0.7f, 1, { 0, 0, 0 } },
        { "huge axis", 3.0e9f, 1 << 30, { (1 << 30) - 1, (1 << 30) - 1, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ByteTap t = byteTap (c.p, c.size);
        EXPECT_EQ (t.i0, c.expected.i0);
        EXPECT_EQ (t.i1, c.expected.i1);
        EXPECT_EQ (t.w, c.expected.w);
    }
}

TEST (PixelMathBilinearByte, SamplesStayBetweenTheirFourNeighboursAndHitThemExactly)
{
    const uint8_t row0[] = { 0, 255, 17 };
    const uint8_t row1[] = { 255, 0, 200 };
    // at the samples themselves
    EXPECT_EQ (bilinearByte (row0, row1, byteTap (0.0f, 3), 0), 0);
    EXPECT_EQ (bilinearByte (row0, row1, byteTap (1.0f, 3), 0), 255);
    EXPECT_EQ (bilinearByte (row0, row1, byteTap (2.0f, 3), 0), 17);
    // The row weight stops at 255 of 256, so the lower row is never reached completely: (17 * 1 +
    // 200 * 255) / 256 = 199.3.
    EXPECT_EQ (bilinearByte (row0, row1, byteTap (2.0f, 3), 255), 199);
    // halfway between 0 and 255 in x, then halfway between that and the row below
    EXPECT_EQ (bilinearByte (row0, row1, byteTap (0.5f, 3), 0), 127);
    // Both rows give 127.5 halfway across, and ties round down, so blending them stays at 127.
    EXPECT_EQ (bilinearByte (row0, row1, byteTap (0.5f, 3), 128), 127);
    // every weight pair over a corner of extremes stays in range
    for (int wx = 0; wx < 256; ++wx)
        for (int wy = 0; wy < 256; ++wy)
        {
            // The tap is built by hand to reach all 256 column weights without going through
            // byteTap.
            const ByteTap t { 0, 1, wx };
            const int v = bilinearByte (row0, row1, t, wy);
            ASSERT_GE (v, 0);
            ASSERT_LE (v, 255);
        }
}

// Every product of two bytes: the rounded quotient by 255 (no ties: 255 is odd).
TEST (PixelMathDiv255, IsTheRoundedQuotientForEveryProduct)
{
    // Adding half the divisor before dividing rounds to nearest, with both sides doubled to stay
    // in whole numbers. A product of 127 gives 509 / 510 = 0, and 128 gives 511 / 510 = 1.
    for (uint32_t p = 0; p <= 255u * 255u; ++p)
        ASSERT_EQ (div255 (p), (2 * p + 255) / 510) << p;
}

TEST (PixelMathMulDiv255, EveryPairOfBytesIsTheRoundedQuotient)
{
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; ++b)
        {
            ASSERT_EQ (mulDiv255 (a, b), (2 * a * b + 255) / 510) << a << " x " << b;
            // Swapping the factors must not change the result.
            ASSERT_EQ (mulDiv255 (a, b), mulDiv255 (b, a));
        }
    // 255 acts as one: multiplying by it returns the other byte unchanged.
    EXPECT_EQ (mulDiv255 (255, 255), 255);
    EXPECT_EQ (mulDiv255 (255, 7), 7);
}
