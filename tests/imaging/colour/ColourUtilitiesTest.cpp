/*
 * Checks the colour helpers and the noise tables: conversion to Lab, shifts of hue, saturation and
 * lightness, the drawing of colour swatches, and the hash and level setup used for lattice noise.
 * Expected values are worked out by hand or recomputed in the test from the same tables the code
 * uses. The shift functions change a packed pixel in place and keep its alpha, while the swatch
 * test compares the whole image pixel by pixel, including what the cells leave uncovered.
 */
#include "imaging/colour/ColourUtilities.h"
#include "imaging/random/NoiseLattice.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST (ColourUtilitiesLab, WhiteBlackAndRed)
{
    struct Case { const char* name; PackedColor pixel; float l, a, b, tolerance; };
    const Case cases[] = {
        // the matrix rows do not sum exactly to the white point
        { "white", packColor (255, 255, 255, 255), 99.998f, 0.01f, -0.02f, 0.01f },
        { "black", packColor (255, 0, 0, 0), 0.0f, 0.0f, 0.0f, 1e-4f },
        // textbook sRGB red under D65
        { "red", packColor (0, 255, 0, 0), 53.24f, 80.09f, 67.20f, 0.05f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The first element is a marker: rgbToLab may write only elements 1 to 3. The red case has
        // alpha 0 and still expects its full Lab value, so alpha takes no part.
        float record[4] = { -1.0f, 0.0f, 0.0f, 0.0f };
        rgbToLab (c.pixel, record);
        EXPECT_EQ (record[0], -1.0f);
        EXPECT_NEAR (record[1], c.l, c.tolerance);
        EXPECT_NEAR (record[2], c.a, c.tolerance);
        EXPECT_NEAR (record[3], c.b, c.tolerance);
    }
}

TEST (ColourUtilitiesShift, HueWrapsAndSaturationAndLightnessClamp)
{
    // pure green: H 85, L 127, S 255
    const PackedColor green = packColor (200, 0, 255, 0);
    // kind picks the function: 0 hue alone, 1 hue with saturation, 2 hue with lightness. amount is
    // the hue shift, 100 steps per unit, wrapping at 256; amount2 shifts the second component,
    // which clamps to 0..255.
    struct Case { const char* name; int kind; float amount, amount2; PackedColor expected; };
    const Case cases[] = {
        // 85 + 200 = 285 -> 29; H29 L127 S255 gives (254, 173, 0)
        { "hue by 2 wraps", 0, 2.0f, 0.0f, packColor (200, 254, 173, 0) },
        // 85 - 100 = -15 -> 241: red top, blue falling edge (m1 + (m2 - m1) * (170 - 156) / 42.5)
        { "negative hue wraps", 0, -1.0f, 0.0f, packColor (200, 254, 0, 83) },
        { "saturation to zero gives grey", 1, 0.0f, -1.0f, packColor (200, 127, 127, 127) },
        { "saturation clamps at 255", 1, 0.0f, 1.0f, packColor (200, 0, 254, 0) },
        { "lightness to full gives white", 2, 0.0f, 1.0f, packColor (200, 255, 255, 255) },
        { "lightness to zero gives black", 2, 0.0f, -1.0f, packColor (200, 0, 0, 0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The shift functions overwrite their argument, so each case starts from a fresh copy.
        PackedColor p = green;
        if (c.kind == 0)
            shiftHue (p, c.amount);
        else if (c.kind == 1)
            shiftHueAndSaturation (p, c.amount, c.amount2);
        else
            shiftHueAndLightness (p, c.amount, c.amount2);
        EXPECT_EQ (p, c.expected);
    }
}

TEST (ColourUtilitiesShift, HugeAmountsStayDefined)
{
    PackedColor p = packColor (255, 0, 255, 0);
    shiftHueAndSaturation (p, 1.0e30f, -1.0e30f);
    EXPECT_EQ ((p >> 8) & 255u, (p >> 16) & 255u) << "saturation 0 gives grey";
    // The colour is already grey, so the undefined hue cannot show. Only the lightness matters,
    // and it clamps to 255, which is white.
    shiftHueAndLightness (p, std::nanf (""), 1.0e30f);
    EXPECT_EQ (p, packColor (255, 255, 255, 255));
}

TEST (ColourUtilitiesSwatchGrid, LayoutByColourCount)
{
    const PackedColor black = packColor (255, 0, 0, 0);
    // Only red depends on the index, so a colour drawn in the wrong cell fails the comparison.
    auto colour = [] (int i) { return packColor (255, (uint8_t) (10 + i), 100, 200); };

    struct Case { const char* name; int count, width, height, columns, rows; };
    const Case cases[] = {
        { "five colours: 2 columns, 3 rows", 5, 21, 31, 2, 3 },
        { "four colours: 2 by 2", 4, 20, 20, 2, 2 },
        { "three colours: 3 by 1", 3, 30, 7, 3, 1 },
        { "no colours: only black", 0, 8, 8, 1, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<PackedColor> colours;
        for (int i = 0; i < c.count; ++i)
            colours.push_back (colour (i));
        SxImageRgbaBytes image (c.width, c.height);
        drawColorSwatchGrid (image, colours);

        // Cells have whole-pixel sizes: 21 by 31 with 2 columns and 3 rows gives 10 by 10 cells.
        // The remaining column x = 20 and row y = 30 belong to no cell and stay black, as does the
        // unused sixth cell.
        const int cw = c.width / c.columns, ch = c.height / c.rows;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                const int i = x / cw, j = y / ch;
                const int index = i + j * c.columns;
                // The column test is needed on its own: at x = 20 in the five-colour case i is 2,
                // and index 2 would otherwise name the first colour of the next row.
                const bool inCell = i < c.columns && j < c.rows && index < c.count;
                ASSERT_EQ (image.getPixel (x, y), inCell ? colour (index) : black) << x << "," << y;
            }
    }
}

TEST (NoiseLattice, TablesArePermutationsWithTheFixedPrefixes)
{
    const uint8_t prefixes[4][8] = {
        { 14, 189, 160, 196, 252, 105, 25, 192 },
        { 88, 18, 93, 91, 242, 140, 3, 66 },
        { 211, 49, 87, 153, 162, 229, 50, 233 },
        { 142, 36, 229, 236, 51, 185, 89, 116 },
    };
    for (int t = 0; t < 4; ++t)
    {
        SCOPED_TRACE (t);
        const uint8_t* table = latticePermutation (t);
        EXPECT_TRUE (std::equal (prefixes[t], prefixes[t] + 8, table));
        // Sorting a copy must give exactly 0 to 255, which holds only if every byte value occurs
        // once. The prefix check above pins the order at the start of the table.
        std::vector<uint8_t> sorted (table, table + 256);
        std::sort (sorted.begin(), sorted.end());
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (sorted[(size_t) i], i);
    }
}

TEST (NoiseLattice, HashFollowsTheTablesAndIsSymmetric)
{
    const uint8_t* pa = latticePermutation (0);
    const uint8_t* pb = latticePermutation (1);
    const uint8_t* pc = latticePermutation (2);
    const uint8_t* pd = latticePermutation (3);
    // lo 0, hi 14: PB[PA[0] ^ 14] = PB[0] = 88 in the high byte
    EXPECT_EQ (latticeHash16 (14 << 8, 0) >> 8, 88);
    EXPECT_EQ (latticeHash16 (14 << 8, 0) & 255, pd[pc[14]]);

    int distinct = 0;
    std::vector<bool> seen (65536, false);
    for (int i = 0; i < 4000; ++i)
    {
        // The products stay within int for 4000 steps (about 419 million at most), and the first
        // values of a are negative, so the hash is tried with negative input too.
        const int a = i * 7919 - 12345, b = i * 104729 + 77;
        const int h = latticeHash16 (a, b);
        ASSERT_EQ (h, latticeHash16 (b, a));
        ASSERT_EQ (h, latticeHash16 (a ^ (1 << 20), b)) << "only the low 16 bits take part";
        // Both inputs enter only through their exclusive or, which is why swapping them cannot
        // change the hash.
        const uint32_t x = (uint32_t) a ^ (uint32_t) b;
        ASSERT_EQ (h, pd[pc[(x >> 8) & 255] ^ (x & 255)] | (pb[pa[x & 255] ^ ((x >> 8) & 255)] << 8));
        // Counts each hash value once, so the bound below fails if the hash collapses onto few
        // values.
        if (! seen[(size_t) h])
            ++distinct;
        seen[(size_t) h] = true;
    }
    EXPECT_GT (distinct, 2500);
}

TEST (NoiseLattice, InitScaleLevels)
{
    ScaleLevels levels;
    initScaleLevels (levels, 4321);
    EXPECT_EQ (levels.seed, 4321.0f);
    EXPECT_EQ (levels.params[0], 0.5f);
    EXPECT_EQ (levels.params[1], 10.0f);
    EXPECT_EQ (levels.params[2], 1.0f);
    ASSERT_EQ (levels.levelCount, 4);
    const int sizes[] = { 10, 19, 37, 72 };
    // Each level weighs half the one before, and the four weights add up to 15 / 15 = 1.
    const float weights[] = { 8.0f / 15, 4.0f / 15, 2.0f / 15, 1.0f / 15 };
    // Each scale is the level's size divided by the first size, for example 37 / 10 = 3.7.
    const float scales[] = { 1.0f, 1.9f, 3.7f, 7.2f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (levels.levelSizes[i], sizes[i]);
        EXPECT_FLOAT_EQ (levels.levelWeights[i], weights[i]);
        EXPECT_FLOAT_EQ (levels.levelScales[i], scales[i]);
    }
    EXPECT_EQ (levels.levelSizes[4], 0);
}
