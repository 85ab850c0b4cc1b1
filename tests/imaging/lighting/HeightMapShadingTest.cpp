/*
 * Exercises the path from a tiled byte height map to a lit picture: the map is resampled at a
 * scale and offset, shaded into a byte map where flat ground gives 128, and that map is then
 * applied to a colour image. Small images with values worked out by hand pin down the wrapping,
 * clipping and rounding, while larger ones are judged by their mean or spread. A dome is also
 * rendered through SxMaterial and SxShading, so that both lighting paths are held to the same
 * light direction. Two tests write a PNG for viewing by eye.
 */
#include "imaging/lighting/HeightMapShading.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/lighting/SxShading.h"

#include "support/ReviewPng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    void fill (SxImageAlphaByte& image, uint8_t value)
    {
        // The box includes its right and bottom edge, hence the minus 1; a 10 x 10 image is filled
        // up to pixel (9, 9).
        image.fillBox (SxBox (0, 0, (float) image.getWidth() - 1, (float) image.getHeight() - 1), value);
    }

    // Distinct values in a small pattern: v(x, y) = 10 * x + 50 * y + 3.
    void fillPattern (SxImageAlphaByte& image)
    {
        // On a 4 x 3 image the largest value is 30 + 100 + 3 = 133. On larger images the cast
        // wraps modulo 256, so values may repeat there.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.at (x, y) = (uint8_t) (10 * x + 50 * y + 3);
    }
}

TEST (HeightMapShading, ConstantHeightGives128AndApplyingItWithHalfStrengthAddsOne)
{
    SxImageAlphaByte height (40, 30), shade (40, 30);
    fill (height, 128);
    // The default box stands for the whole image, as the loop below expects 128 at each pixel.
    shadeHeightMap (shade, height, SxBox(), 1.0f, -45.0f, 55.0f, 1.0f);
    for (size_t i = 0; i < shade.getPixelCount(); ++i)
        ASSERT_EQ (shade.getData()[i], 128);

    SxImageRgbaBytes image (40, 30);
    image.setPixel (packColor (77, 10, 254, 255), 3, 4);
    applyShadeMap (image, shade, SxBox(), 0.5f);
    // The first component, 77, is left alone while the other three rise by one, 254 just reaching
    // 255. Pixels that were never set start at 0 and become 1.
    EXPECT_EQ (image.getPixel (3, 4), packColor (77, 11, 255, 255));
    EXPECT_EQ (image.getPixel (0, 0), packColor (0, 1, 1, 1));
}

TEST (HeightMapShading, RampsByHand)
{
    // light from the fixed pair -45 and 55; strength 1 on 16 x 16: nz = 2550 / 0.203125
    struct Case { const char* name; int step; int expected; };
    const Case cases[] = {
        { "rising to the right faces the light", 30, 129 },
        { "falling to the right faces away", -30, 126 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte height (16, 16), shade (16, 16);
        // a ramp over columns 0 to 5 (30 per column), constant beyond
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                height.at (x, y) = (uint8_t) (128 + c.step * (std::min (x, 5) - 2));
        // The ramp runs from 68 to 218 when rising and from 188 to 38 when falling, so no height
        // wraps in the byte.
        shadeHeightMap (shade, height, SxBox(), 1.0f, -45.0f, 55.0f, 1.0f);
        // Only columns 1 to 4 have both horizontal neighbours on the ramp; columns 0 and 5 touch
        // its ends and would give other slopes.
        for (int y = 0; y < 16; ++y)
            for (int x = 1; x < 5; ++x)
                ASSERT_EQ (shade.at (x, y), c.expected) << x << "," << y;
    }
}

TEST (HeightMapShading, ResampleTilesAtTwiceTheSize)
{
    SxImageAlphaByte height (4, 3), out (20, 12);
    fillPattern (height);
    resampleHeightMap (out, height, 0.0f, 0.0f, 2.0f);
    // At scale 2 the even output pixels fall exactly on source pixels, so they can be compared
    // without interpolation. For example (10, 8) maps to (5 % 4, 4 % 3) = (1, 1), which holds 63.
    for (int y = 0; y < 12; y += 2)
        for (int x = 0; x < 20; x += 2)
            ASSERT_EQ (out.at (x, y), height.at ((x / 2) % 4, (y / 2) % 3)) << x << "," << y;
    // halfway between columns 0 and 1 of row 0: (3 + 13) / 2
    EXPECT_EQ (out.at (1, 0), 8);
}

TEST (HeightMapShading, NegativeOffsetWrapsInsteadOfReadingBeforeTheImage)
{
    SxImageAlphaByte height (4, 3), out (8, 6), small (8, 6);
    fillPattern (height);
    resampleHeightMap (out, height, -5.0f, -1.0f, 1.0f);
    // In C++ the remainder keeps the sign of the dividend, so 4 or 3 is added and the remainder
    // taken again. Output (0, 0) looks at (-5, -1), which wraps to (3, 2).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ (out.at (x, y), height.at (((x - 5) % 4 + 4) % 4, ((y - 1) % 3 + 3) % 3)) << x << "," << y;

    // the reduced path wraps the same way
    SxImageAlphaByte big (40, 40);
    fillPattern (big);
    resampleHeightMap (small, big, -3.0f, -7.0f, 0.1f);
    resampleHeightMap (out, big, 1.0f, 1.0f, 0.1f);   // 4 x 4 reduced tile: -3 = 1, -7 = 1 (mod 4)
    EXPECT_EQ (0, std::memcmp (small.getData(), out.getData(), out.getPixelCount()));
}

TEST (HeightMapShading, TinyHeightWithSmallScaleKeepsOnePixel)
{
    SxImageAlphaByte height (1, 1), out (9, 7), shade (9, 7);
    height.at (0, 0) = 77;
    // A 1 x 1 map scaled by 0.3 would shrink to no pixels at all, and 0 or a negative scale gives
    // no usable size either. NaN needs its own case because ordered comparisons with it are false,
    // so a plain lower limit may let it through.
    for (float scale : { 0.3f, 0.0f, -2.0f, std::nanf ("") })
    {
        SCOPED_TRACE (scale);
        resampleHeightMap (out, height, 0.0f, 0.0f, scale);
        for (size_t i = 0; i < out.getPixelCount(); ++i)
            ASSERT_EQ (out.getData()[i], 77);
        shadeHeightMap (shade, height, SxBox(), scale, -45.0f, 55.0f, 1.0f);
        for (size_t i = 0; i < shade.getPixelCount(); ++i)
            ASSERT_EQ (shade.getData()[i], 128);
    }
}

TEST (HeightMapShading, ShadeInPlaceEqualsShadeIntoAnotherImage)
{
    SxImageAlphaByte height (30, 20), other (30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            height.at (x, y) = (uint8_t) ((x * x + 3 * y) & 255);
    // The separate image has to be shaded first, because the second call overwrites the heights.
    // Shading in place must still see the original neighbours, not shades already written; the
    // squared term wraps at 256 and gives steep edges that would reveal a mix-up.
    shadeHeightMap (other, height, SxBox(), 1.0f, 10.0f, 40.0f, 0.7f);
    shadeHeightMap (height, height, SxBox(), 1.0f, 10.0f, 40.0f, 0.7f);
    EXPECT_EQ (0, std::memcmp (height.getData(), other.getData(), other.getPixelCount()));
}

TEST (HeightMapShading, BoxesAreClippedToImageAndShade)
{
    SxImageAlphaByte shade (10, 10);
    fill (shade, 255);
    SxImageRgbaBytes image (20, 20);
    // The box reaches past both the 20 x 20 image and the 10 x 10 shade map, which leaves pixels 5
    // to 9 in each direction to be changed.
    applyShadeMap (image, shade, SxBox (5, 5, 100, 100), 1.0f);
    EXPECT_EQ (image.getPixel (9, 9), packColor (0, 255, 255, 255));
    EXPECT_EQ (image.getPixel (10, 9), 0u) << "outside the shade map";
    EXPECT_EQ (image.getPixel (4, 9), 0u) << "outside the box";
}

namespace
{
    double meanOf (const SxImageAlphaByte& image, int x0, int y0, int x1, int y1)
    {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                sum += image.at (x, y);
        // x1 and y1 are exclusive here, unlike the edges of an SxBox, and the range must not be
        // empty or this divides by zero.
        return sum / ((x1 - x0) * (y1 - y0));
    }
}

TEST (LightingDome, EmbossedDomeIsLitFromTheUpperLeft)
{
    const int size = 256;
    const float radius = 90.0f, centre = 127.5f;

    // Float height plane for the relief model and a byte height for the emboss path.
    std::vector<float> plane ((size_t) (size * size), 0.0f);
    SxImageAlphaByte heightBytes (size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = (float) x - centre, dy = (float) y - centre;
            // Outside the radius this is negative, and the height is set to 0 instead of taking
            // the root, which would give NaN.
            const float r2 = radius * radius - dx * dx - dy * dy;
            const float h = r2 > 0.0f ? std::sqrt (r2) : 0.0f;
            plane[(size_t) (y * size + x)] = h * 0.05f;
            heightBytes.at (x, y) = (uint8_t) (h / radius * 255.0f);
        }
    // The plane refers to the vector's storage, so the vector must not be resized while the plane
    // is in use.
    const SxFloatPlane heightPlane { plane.data(), size, size };

    SxImageAlphaByte grain (64, 64);
    // The values stay between 68 and 204 and fit a byte. Across 64 texels the waves run about
    // three and four full periods, so they join up when the grain is tiled.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            grain.at (x, y) = (uint8_t) (128.0 + 60.0 * std::sin (x * 0.2945) * std::cos (y * 0.3927) + ((x * 73 + y * 151) % 17));

    SxMaterial material;
    // The material keeps the address of grain, which must therefore outlive the renders below.
    material.texture = &grain;
    material.tiled = true;
    material.textureStrength = 0.3f;
    material.prepare (&heightPlane, false);

    SxShading shading;
    shading.prepare (size, size, true);
    SxImageAlphaByte relief (size, size), again (size, size);
    shading.renderRelief (relief, &heightPlane, material, SxBox (0, 0, size - 1, size - 1));
    // The second render with the same inputs has to match byte for byte, so the first must leave
    // nothing behind that alters the result.
    shading.renderRelief (again, &heightPlane, material, SxBox (0, 0, size - 1, size - 1));
    EXPECT_EQ (0, std::memcmp (relief.getData(), again.getData(), relief.getPixelCount()));

    // upper-left slope of the dome faces the light, lower-right faces away
    const double upperLeft = meanOf (relief, 70, 70, 100, 100);
    // This patch mirrors the upper-left one through the centre: 255 - 99 = 156 and 255 - 70 = 185.
    // Both lie inside the dome, as the far corner is about 81 from the centre and the radius is
    // 90.
    const double lowerRight = meanOf (relief, 156, 156, 186, 186);
    EXPECT_GT (upperLeft, lowerRight + 40.0);

    SxImageAlphaByte shade (size, size);
    shadeHeightMap (shade, heightBytes, SxBox(), 1.0f, -45.0f, 55.0f, 100.0f);
    EXPECT_GT (meanOf (shade, 70, 70, 100, 100), 133.0);
    EXPECT_LT (meanOf (shade, 156, 156, 186, 186), 123.0);
    // This pixel is about 173 from the centre, on flat ground, so even strength 100 leaves it at
    // exactly 128.
    EXPECT_EQ (shade.at (5, 5), 128);

    SxImageRgbaBytes colour (size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            colour.setPixel (packColor (255, 180, 120, 70), x, y);
    applyShadeMap (colour, shade, SxBox(), 1.0f);

    // Relief on the left, embossed colour on the right.
    juce::Image picture (juce::Image::ARGB, size * 2, size, true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const uint8_t v = relief.at (x, y);
            picture.setPixelAt (x, y, juce::Colour (v, v, v));
            const PackedColor p = colour.getPixel (x, y);
            // The shifts by 8, 16 and 24 supply red, green and blue; the low byte is left out, and
            // the three-argument Colour is opaque.
            picture.setPixelAt (size + x, y, juce::Colour ((uint8_t) (p >> 8), (uint8_t) (p >> 16), (uint8_t) (p >> 24)));
        }
    EXPECT_TRUE (writeReviewPng (picture, "lighting-dome.png"));
}

namespace
{
    // A plain weave 64 texels square: threads 4 texels wide, over and under in turn, with a dark gap
    // along each thread's edge.
    void fillPlainWeave (SxImageAlphaByte& weave)
    {
        // Texel (4, 1) is a gap with 10, (5, 1) gives 230 and (1, 1) gives 90. The pattern repeats
        // after 8 texels, so 64 of them tile without a seam.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                weave.at (x, y) = (uint8_t) (x % 4 == 0 || y % 4 == 0 ? 10 : (((x / 4 + y / 4) & 1) != 0 ? 230 : 90));
    }

    double deviation (const SxImageAlphaByte& image)
    {
        double sum = 0.0, squares = 0.0;
        const auto n = (double) image.getPixelCount();
        for (size_t i = 0; i < image.getPixelCount(); ++i)
        {
            sum += image.getData()[i];
            squares += (double) image.getData()[i] * image.getData()[i];
        }
        // This is the root of the mean square minus the squared mean. Rounding can push that
        // difference slightly below zero on an even image, so it is held at 0 before the root.
        return std::sqrt (std::max (0.0, squares / n - (sum / n) * (sum / n)));
    }
}

// Threads finer than a pixel shade as an even surface, not a grid of single samples; at a pixel or
// more per texel the weave still shows in full.
TEST (HeightMapShading, ThreadsFinerThanAPixelDoNotAliasIntoAGrid)
{
    SxImageAlphaByte weave (64, 64);
    fillPlainWeave (weave);
    struct Case { float scale; bool fine; };
    // Threads are 4 texels apart, so even at 0.23 one thread covers only 0.92 of a pixel.
    const Case cases[] = { { 0.07f, true }, { 0.1f, true }, { 0.23f, true }, { 1.0f, false }, { 2.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        SxImageAlphaByte height (300, 200), shade (300, 200);
        resampleHeightMap (height, weave, 0.0f, 0.0f, c.scale);
        // The weave goes in at its own size together with the scale, so this checks the resampling
        // inside the shading call, not the height image made above.
        shadeHeightMap (shade, weave, SxBox(), c.scale, -45.0f, 55.0f, 8.0f);
        if (c.fine)
        {
            EXPECT_LT (deviation (height), 12.0);
            EXPECT_LT (deviation (shade), 6.0);
        }
        else
        {
            // The weave itself has a mean of about 94 and a deviation of about 91, so 60 is passed
            // only if most of its contrast survives.
            EXPECT_GT (deviation (height), 60.0);
            EXPECT_GT (deviation (shade), 15.0);
        }
        // The exact comparison works because the table holds the same float literal.
        if (c.scale == 0.1f)
        {
            EXPECT_TRUE (writeReviewPng (shade, "height-shade-fine-weave.png"));
        }
    }
}
