/*
 * Checks the edge functions on their own, from the hash and noise up to whole masks, without a
 * scene or a painting. The low-level values are compared with fixed numbers, and the masks with
 * pixel positions worked out from the margin. The filled mask is also compared with the function
 * that gives one value per point of the unit square, so the two forms have to be changed together.
 */
#include "effects/surface/CanvasEdgeShape.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace CanvasEdge;

// Golden values from a slow double-precision reference of the hash, the noise and the side profile.
TEST (CanvasEdgeShape, HashNoiseAndProfileMatchTheReference)
{
    // Zero and the largest 32-bit value are included, so both ends of the input range are covered.
    const struct { uint32_t x; double value; } hashes[] = {
        { 0u, 0.0 }, { 1u, 0.5373649917462463 }, { 12345u, 0.18354744813128995 }, { 0xFFFFFFFFu, 0.408238077654724 },
        { 0x9E3779B9u, 0.9878742091580754 } };
    for (const auto& h : hashes)
        EXPECT_NEAR (edgeHash (h.x), h.value, 1.0e-6) << h.x;

    // The positions include a negative one and the last seed lies 16 below the 32-bit limit, where
    // unsigned sums wrap.
    const struct { uint32_t seed; float position; uint32_t offset; double value; } noises[] = {
        { 7u, 0.0f, 0u, 0.545439156618068 }, { 7u, 2.25f, 71u, 0.6102220351381322 },
        { 12345u, -3.6f, 193u, 0.4668075210337353 }, { 0xFFFFFFF0u, 1000.5f, 277u, 0.5257132664747993 } };
    for (const auto& n : noises)
        EXPECT_NEAR (edgeNoise (n.seed, n.position, n.offset), n.value, 1.0e-5) << n.seed;

    const float t = 0.048f;
    // The three rows for seed 5 with a = 0.5 follow one ramp: 0.03 at d = 0.0124, a half at 0.0154
    // and 0.86 at 0.0174. The last two rows lie past the ramp, where the value stays at 1.
    const struct { uint32_t seed; float d, a, L; double value; } profiles[] = {
        { 5u, 0.012436f, 0.5f, 1.0f, 0.03328032833457371 }, { 5u, 0.015436f, 0.5f, 1.0f, 0.5000219127880347 },
        { 5u, 0.017436f, 0.5f, 1.0f, 0.8553196972523874 }, { 99u, 0.016797f, 0.7f, 1.5f, 0.4999833119793725 },
        { 4000000000u, 0.028101f, 0.05f, 1.0f, 0.5000079919675388 }, { 1013u, 0.029455f, 0.33f, 1.0f, 0.855333505397396 },
        { 5u, 0.05f, 0.01f, 1.0f, 1.0 }, { 99u, 0.045f, 0.3f, 1.5f, 1.0 } };
    for (const auto& p : profiles)
        EXPECT_NEAR (edgeProfile (p.seed, p.d, p.a, p.L, baseMargin, t), p.value, 2.0e-3) << p.seed << " " << p.d;
    // The same point as the last row of the table, where it gives 1. With a margin of 0.1 the
    // distance of 0.045 falls inside the margin, and the result is exactly 0.
    EXPECT_EQ (edgeProfile (99u, 0.045f, 0.3f, 1.5f, 0.1f, 0.05f), 0.0f);
}

TEST (CanvasEdgeShape, SquareEdgeIsTwoAndAHalfPercentOfTheShorterSide)
{
    // The wide and the tall size must give the same margin of 5 on both axes; one taken from each
    // axis separately would be 10 along the side of 400.
    const struct { int w, h; } sizes[] = { { 400, 200 }, { 200, 400 }, { 300, 300 } };
    for (const auto& size : sizes)
    {
        SCOPED_TRACE (juce::String (size.w) + " x " + juce::String (size.h));
        SxImageAlphaByte mask (size.w, size.h);
        fillEdgeMask (mask, squareEdge, 1u, 0.5f);
        // 2.5 % of 200 (or 300) is 5 (or 7.5) pixels on every side: the pixel centres at 4.5 and 5.5.
        const int margin = std::min (size.w, size.h) == 200 ? 5 : 7;
        EXPECT_EQ (mask.at (margin - 1, size.h / 2), 0);
        EXPECT_EQ (mask.at (margin, size.h / 2), 255);
        // Seen from the far side of a width of 400, the edge lies at 395: column 395 has its
        // centre at 395.5 and is bare, column 393 is painted, and 394 is left out.
        EXPECT_EQ (mask.at (size.w - margin, size.h / 2), 0);
        EXPECT_EQ (mask.at (size.w - margin - 2, size.h / 2), 255);   // the last column sits on the rounding of 1 - u
        EXPECT_EQ (mask.at (size.w / 2, margin - 1), 0);
        EXPECT_EQ (mask.at (size.w / 2, margin), 255);
        EXPECT_EQ (mask.at (size.w / 2, size.h - margin), 0);
        EXPECT_EQ (mask.at (size.w / 2, size.h - margin - 2), 255);
    }
}

TEST (CanvasEdgeShape, OilStudyRepeatsForItsSeedAndChangesWithIt)
{
    auto maskOf = [] (uint32_t seed, float strokeSize)
    {
        // The mask ends with the lambda, so its bytes are returned as a copy.
        SxImageAlphaByte mask (300, 200);
        fillEdgeMask (mask, oilStudy, seed, strokeSize);
        return std::vector<uint8_t> (mask.getRow (0), mask.getRow (0) + 300 * 200);
    };
    const auto a = maskOf (seedOf (0.25f), 0.75f);
    EXPECT_EQ (a, maskOf (seedOf (0.25f), 0.75f));
    EXPECT_NE (a, maskOf (seedOf (0.5f), 0.75f));
    EXPECT_NE (a, maskOf (seedOf (0.25f), 0.2f));
    // Bare canvas at the border, the painting inside, a soft band between.
    EXPECT_EQ (a[0], 0);
    // Row 100, column 150: the middle of the 300 x 200 mask.
    EXPECT_EQ (a[100 * 300 + 150], 255);
    int soft = 0;
    for (auto v : a)
        soft += v > 0 && v < 255;
    EXPECT_GT (soft, 300);

    // Equal to the unit-square form wherever the two are defined alike.
    SxImageAlphaByte mask (300, 200);
    fillEdgeMask (mask, oilStudy, 77u, 0.5f);
    // A sparse grid of pixel centres is enough here. The aspect 1.5 is 300 / 200, and adding 0.5
    // after scaling by 255 rounds to the nearest level, with one level of tolerance left for float
    // differences.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 11)
            EXPECT_NEAR (mask.at (x, y), (int) (edgeMaskValue (77u, (x + 0.5f) / 300.0f, (y + 0.5f) / 200.0f, 1.5f, 0.0f, 0.5f) * 255.0f + 0.5f), 1);
}

TEST (CanvasEdgeShape, BrokenPaintStaysInsideTheEdgeAndWithinRange)
{
    int broken = 0;
    // Both ends are included, so u and v reach exactly 0 and 1 and the border conditions below are
    // really met.
    for (int i = 0; i <= 100; ++i)
        for (int j = 0; j <= 100; ++j)
        {
            const float u = i / 100.0f, v = j / 100.0f;
            const float square = brokenPaintValue (9u, true, u, v, 2.0f, 0.0f, 0.5f);
            const float ragged = brokenPaintValue (9u, false, u, v, 2.0f, 0.0f, 0.5f);
            EXPECT_GE (square, 0.0f);
            EXPECT_LE (square, 1.0f);
            EXPECT_GE (ragged, 0.0f);
            EXPECT_LE (ragged, 1.0f);
            // u is multiplied by the aspect of 2 so that both distances are measured in units of
            // the shorter side.
            if (2.0f * u < baseMargin || v < baseMargin || u == 0.0f || v == 1.0f)
                EXPECT_EQ (square, 0.0f);
            if (u <= 0.0f || v <= 0.0f || u >= 1.0f || v >= 1.0f)
                EXPECT_EQ (ragged, 0.0f);
            broken += square > 0.1f;
        }
    // A function that returned 0 everywhere would pass the range checks, so a minimum number of
    // visibly broken points is required.
    EXPECT_GT (broken, 500);
}

TEST (CanvasEdgeShape, FitAspectInBounds)
{
    // In the first case 3999 x 2999 scaled to a width of 2500 is about 1874.8 high. Centred, it
    // runs from 312.6 to 2187.4, which rounds to 313 and 2187. The third case shows that a smaller
    // box is enlarged.
    const struct { SxBox box; SxBox expected; } cases[] = {
        { SxBox (0, 0, 3999, 2999), SxBox (0, 313, 2500, 2187) },
        { SxBox (0, 0, 2999, 3999), SxBox (313, 0, 2187, 2500) },
        { SxBox (0, 0, 1000, 1000), SxBox (0, 0, 2500, 2500) },
        { SxBox (0, 0, 0, 500), SxBox (0, 0, 0, 500) },   // no width: unchanged
    };
    for (const auto& c : cases)
    {
        // The function changes its argument in place, so it works on a copy of the table entry.
        SxBox box = c.box;
        fitAspectInBounds (box, SxBox (0, 0, 2500, 2500));
        EXPECT_EQ (box.minX, c.expected.minX);
        EXPECT_EQ (box.minY, c.expected.minY);
        EXPECT_EQ (box.maxX, c.expected.maxX);
        EXPECT_EQ (box.maxY, c.expected.maxY);
    }
}
