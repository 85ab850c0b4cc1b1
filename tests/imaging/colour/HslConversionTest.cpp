/*
 * Checks the integer conversion between RGB and HSL, which works in place on four bytes. Byte 0 is
 * carried through untouched, and the other three switch between red, green, blue and hue,
 * lightness, saturation. Tables pin single values, and a sweep bounds the error of a full round
 * trip.
 */
#include "imaging/colour/HslConversion.h"

#include <gtest/gtest.h>

namespace
{
    struct Rgb { int r, g, b; };
    // Lightness comes before saturation, in the same order as bytes 1 to 3 of a converted pixel.
    struct Hsl { int h, l, s; };
}

TEST (HslConversion, RgbToHslTable)
{
    struct Case { const char* name; Rgb in; Hsl expected; };
    // Lightness is the truncated mean of the largest and smallest channel, so pure red gives 255 /
    // 2 = 127.
    const Case cases[] = {
        { "red", { 255, 0, 0 }, { 0, 127, 255 } },
        { "green", { 0, 255, 0 }, { 85, 127, 255 } },
        { "blue", { 0, 0, 255 }, { 170, 127, 255 } },
        { "grey", { 100, 100, 100 }, { 0, 100, 0 } },
        { "white", { 255, 255, 255 }, { 0, 255, 0 } },
        // light colour: q = 511 - sum = 511 - 455 = 56, d = 55 -> trunc (255 * 55 / 56) = 250
        { "light uses 511", { 255, 200, 200 }, { 0, 227, 250 } },
        // magenta-ish: R max, (G - B) / d = -1 -> -42.5 + 255 = 212.5 -> 212
        { "negative hue wraps", { 200, 0, 200 }, { 212, 100, 255 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        uint8_t px[4] = { 77, (uint8_t) c.in.r, (uint8_t) c.in.g, (uint8_t) c.in.b };
        rgbToHslBytes (px);
        EXPECT_EQ (px[0], 77);
        EXPECT_EQ (px[1], c.expected.h);
        EXPECT_EQ (px[2], c.expected.l);
        EXPECT_EQ (px[3], c.expected.s);
    }
}

TEST (HslConversion, HslToRgbTable)
{
    struct Case { const char* name; Hsl in; Rgb expected; };
    // Pure red cannot return as 255: its lightness was cut from 127.5 to 127, so the peak is 255 *
    // 510 * 127 / 65025 = 254.
    const Case cases[] = {
        { "red loses one step", { 0, 127, 255 }, { 254, 0, 0 } },
        { "zero saturation is grey", { 123, 90, 0 }, { 90, 90, 90 } },
        // m2 = (160 + 190 - 160 * 190 / 255) / 255 = 0.90504, m1 = 160 / 127.5 - m2 = 0.34986;
        // green: m1 + (m2 - m1) * 29 / 42.5 = 0.72869 -> 185
        { "light branch", { 29, 160, 190 }, { 230, 185, 89 } },
        // m2 = 510 * 127 / 65025, m1 ~ 0; green channel 255 * m2 * 29 / 42.5 = 173.3
        { "rising edge", { 29, 127, 255 }, { 254, 173, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        uint8_t px[4] = { 9, (uint8_t) c.in.h, (uint8_t) c.in.l, (uint8_t) c.in.s };
        hslToRgbBytes (px);
        EXPECT_EQ (px[0], 9);
        EXPECT_EQ (px[1], c.expected.r);
        EXPECT_EQ (px[2], c.expected.g);
        EXPECT_EQ (px[3], c.expected.b);
    }
}

TEST (HslConversion, RoundTripStaysCloseOverTheCube)
{
    int worst = 0;
    // Steps of 5 hit both 0 and 255, giving 52 values per channel and 140608 colours.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5)
            {
                uint8_t px[4] = { 255, (uint8_t) r, (uint8_t) g, (uint8_t) b };
                rgbToHslBytes (px);
                hslToRgbBytes (px);
                // Keeps the largest error of any single channel, so errors cannot cancel out.
                worst = std::max ({ worst, std::abs (px[1] - r), std::abs (px[2] - g), std::abs (px[3] - b) });
            }
    // truncation at every step loses a few units, never more
    EXPECT_LE (worst, 8);
}
