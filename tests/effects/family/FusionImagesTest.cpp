/*
 * Exercises the free functions that prepare the fusion images, each on a small input whose right
 * answer can be worked out on its own. The noise is checked against slowHash and slowValue, the
 * flow decoder and the smear against hand-made directions, and the stripe and gating builders
 * through the bytes they return, or the null they give for input they refuse. Flow directions
 * travel as four bytes a pixel, one each for right, down, left and up. The thread test changes
 * OpenCV's process-wide thread count and must put it back.
 */
#include "effects/family/fusion/FusionImages.h"

#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <opencv2/core/utility.hpp>

#include <cmath>
#include <cstring>

// The oil fusion images: the exact hash and value noise against a slow reference, the stripe image's
// scales and flow directions, the smoothing along the flow, thread independence, and the gating image.
namespace
{
    // The hash and value noise written out step by step in 64-bit arithmetic, masked to 32 bits.
    double slowHash (uint64_t n)
    {
        // slowValue passes sums wider than 32 bits. Keeping the low 32 bits gives the same n as
        // unsigned 32-bit arithmetic that wraps.
        n &= 0xFFFFFFFFull;
        // Both factors are below 2^32, so the 64-bit product is exact before the mask cuts it.
        const uint64_t m = ((n ^ (n >> 13)) * 1274126177ull) & 0xFFFFFFFFull;
        // The shifted part has 16 bits and the masked part 24, so the xor stays below 2^24 and the
        // result lies in [0, 1).
        return (double) ((m >> 16) ^ (m & 0xFFFFFFull)) / 16777216.0;
    }

    double slowValue (double x, double y, int64_t seed)
    {
        const double i = std::floor (x), j = std::floor (y);
        const double fx = x - i, fy = y - j;
        // Smoothstep weights: a fraction of 0.25 gives 0.0625 * 2.5 = 0.15625, and 0.5 gives 0.5.
        // The slope is zero at both ends, so neighbouring cells join without a crease.
        const double wx = fx * fx * (3.0 - 2.0 * fx), wy = fy * fy * (3.0 - 2.0 * fy);
        auto g = [seed] (int64_t a, int64_t b) { return slowHash ((uint64_t) (a * 374761393 + b * 668265263 + seed)); };
        const auto ii = (int64_t) i, jj = (int64_t) j;
        const double top = g (ii, jj) * (1.0 - wx) + g (ii + 1, jj) * wx;
        const double bottom = g (ii, jj + 1) * (1.0 - wx) + g (ii + 1, jj + 1) * wx;
        return top * (1.0 - wy) + bottom * wy;
    }

    SxRef<SxImageRgbaBytes> orientationImage (int w, int h, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
    {
        return TestImages::solidImage (w, h, packColor (b0, b1, b2, b3));
    }
}

TEST (FusionImages, HashAndValueNoiseMatchTheSlowReference)
{
    // Three of these inputs have the top bit set, where a signed right shift would drag in ones
    // and change the hash.
    for (uint32_t n : { 0u, 1u, 12345u, 0x80000000u, 0xFFFFFFFFu, 3290259125u })
        EXPECT_NEAR (FusionNoise::hash (n), slowHash (n), 1e-7) << n;
    // A few known values: hash(0) is 0, hash(1) = ((1274126177 >> 16) ^ (1274126177 & 0xFFFFFF)) / 2^24.
    EXPECT_EQ (FusionNoise::hash (0u), 0.0f);
    // 1 ^ (1 >> 13) is 1, so the product is the multiplier itself, 0x4BF19F61: 0x4BF1 xor 0xF19F61
    // is 0xF1D490, about 0.945 after the division.
    EXPECT_NEAR (FusionNoise::hash (1u), (double) ((1274126177u >> 16) ^ (1274126177u & 0xFFFFFFu)) / 16777216.0, 1e-7);

    struct Point { float x, y; int32_t seed; };
    for (const auto& p : { Point { 0.0f, 0.0f, FusionNoise::seedA }, Point { 3.25f, 7.5f, FusionNoise::seedA },
                           Point { 12.1f, 0.3f, FusionNoise::seedB }, Point { 250.5f, 166.0f, FusionNoise::seedC },
                           Point { 0.999f, 41.75f, FusionNoise::seedC }, Point { 99.5f, 3.0f, 7 } })
    {
        SCOPED_TRACE (juce::String (p.x) + ", " + juce::String (p.y) + " seed " + juce::String (p.seed));
        const float v = FusionNoise::value (p.x, p.y, p.seed);
        // The float coordinates widen to double exactly, so both sides sample the same point; the
        // tolerance leaves room for single-precision rounding.
        EXPECT_NEAR (v, slowValue (p.x, p.y, p.seed), 2e-6);
        EXPECT_GE (v, 0.0f);
        EXPECT_LT (v, 1.0f);
    }
    // On lattice points the noise is the hash itself.
    EXPECT_FLOAT_EQ (FusionNoise::value (5.0f, 9.0f, 11), FusionNoise::hash (5u * 374761393u + 9u * 668265263u + 11u));
}

TEST (FusionImages, StripeLayoutAndSize)
{
    const auto layout = fusionStripeLayout (1000, 667);
    ASSERT_TRUE (layout.valid);
    EXPECT_EQ (layout.width, 500);
    // Half of 667 is 333.5, and the size is cut down, not rounded up.
    EXPECT_EQ (layout.height, 333);
    EXPECT_FLOAT_EQ (layout.s, 0.5f);
    EXPECT_FLOAT_EQ (layout.cellA, 4.0f);
    EXPECT_FLOAT_EQ (layout.cellB, 10.0f);
    EXPECT_FLOAT_EQ (layout.cellC, 2.0f);
    EXPECT_EQ (layout.steps, 10);
    const auto large = fusionStripeLayout (4096, 1000);
    EXPECT_FLOAT_EQ (large.s, 2.0f);
    // The trace grows with the scale: 10 steps at s = 0.5 and 40 at s = 2, so 20 * s in both
    // layouts.
    EXPECT_EQ (large.steps, 40);

    const auto image = buildFusionStripeImage (orientationImage (40, 30, 200, 100, 50, 100).get());
    ASSERT_NE (image.get(), nullptr);
    EXPECT_EQ (image->getWidth(), 20);
    EXPECT_EQ (image->getHeight(), 15);
    for (size_t i = 0; i < image->getPixelCount(); ++i)
        EXPECT_EQ (image->getData()[4 * i], 255);
    // A side of 7 pixels is refused whichever side it is. The answer is null, not an empty image,
    // so a caller has to test for it.
    EXPECT_EQ (buildFusionStripeImage (orientationImage (7, 30, 200, 100, 50, 100).get()).get(), nullptr);
    EXPECT_EQ (buildFusionStripeImage (orientationImage (30, 7, 200, 100, 50, 100).get()).get(), nullptr);
    EXPECT_EQ (buildFusionStripeImage (nullptr).get(), nullptr);
}

TEST (FusionImages, FlowDirections)
{
    // The direction is (b0 - b2, b1 - b3), normalised: { 0, 200, 0, 100 } leaves (0, 100) and so
    // (0, 1). Opposite bytes that cancel, or a vector that is too short, fall back to (0, 1).
    struct Case { uint8_t b[4]; float x, y; };
    for (const auto& c : { Case { { 255, 0, 0, 0 }, 1.0f, 0.0f }, Case { { 0, 200, 0, 100 }, 0.0f, 1.0f },
                           Case { { 0, 0, 30, 0 }, -1.0f, 0.0f }, Case { { 1, 0, 0, 0 }, 0.0f, 1.0f },   // 0.0039: too short
                           Case { { 128, 128, 128, 128 }, 0.0f, 1.0f }, Case { { 100, 100, 0, 0 }, 0.70710677f, 0.70710677f } })
    {
        // 9 is no valid component, so a call that left its outputs unwritten would fail, in the
        // fallback cases too.
        float x = 9.0f, y = 9.0f;
        fusionFlowDirection (c.b, x, y);
        EXPECT_NEAR (x, c.x, 1e-6) << (int) c.b[0] << " " << (int) c.b[1];
        EXPECT_NEAR (y, c.y, 1e-6) << (int) c.b[0] << " " << (int) c.b[1];
    }
}

// One bright sample on a flow running along the rows spreads along its row only, as far as the trace
// reaches; a second channel follows the same paths.
TEST (FusionImages, SmearingSpreadsOnlyAlongTheFlow)
{
    const int w = 21, h = 11;
    std::vector<float> dirX ((size_t) (w * h), 1.0f), dirY ((size_t) (w * h), 0.0f);
    std::vector<float> field ((size_t) (2 * w * h), 0.0f);
    // The middle of the grid, 10 columns and 5 rows from the borders, so a reach of 3 never meets
    // an edge. Channels are interleaved, two floats a pixel.
    const size_t bright = (size_t) (5 * w + 10);
    field[2 * bright] = 1.0f;
    field[2 * bright + 1] = 0.5f;
    smearAlongFlow (field, w, h, 2, dirX, dirY, 3, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = (size_t) (y * w + x);
            const bool reached = y == 5 && std::abs (x - 10) <= 3;
            if (reached)
            {
                // Three samples each way plus the pixel itself make 7 with equal weight, so each
                // pixel in reach receives a seventh of the bright one.
                EXPECT_NEAR (field[2 * i], 1.0f / 7.0f, 1e-6) << x;
                EXPECT_NEAR (field[2 * i + 1], 0.5f / 7.0f, 1e-6) << x;
            }
            else
            {
                // Exactly zero: a trace along a row must not pick up even a rounding-sized share
                // of the rows beside it.
                EXPECT_EQ (field[2 * i], 0.0f) << x << ", " << y;
            }
        }
    // A constant field stays constant.
    std::vector<float> flat ((size_t) (w * h), 0.25f);
    // The direction arrays are swapped, so the flow runs down the columns. With 11 rows and a
    // reach of 5, traces from all rows but the middle one would leave the grid, and samples lost
    // there must not darken the average.
    smearAlongFlow (flat, w, h, 1, dirY, dirX, 5, 3);
    for (float v : flat)
        EXPECT_NEAR (v, 0.25f, 1e-6);
}

TEST (FusionImages, StripeBytesEqualForAnyThreadCount)
{
    // A swirl, so that traces turn.
    auto orientation = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (300, 220));
    for (int y = 0; y < 220; ++y)
        for (int x = 0; x < 300; ++x)
        {
            // The quarter turn added to the angle makes the flow circle the centre instead of
            // pointing away from it.
            const double a = std::atan2 (y - 110.0, x - 150.0) + 1.5708;
            uint8_t* p = orientation->getData() + 4 * (size_t) (y * 300 + x);
            const double dx = std::cos (a), dy = std::sin (a);
            // A byte has no sign, so each component goes into one of two opposite bytes and the
            // other stays 0.
            p[0] = (uint8_t) (dx > 0 ? 255 * dx : 0); p[2] = (uint8_t) (dx < 0 ? -255 * dx : 0);
            p[1] = (uint8_t) (dy > 0 ? 255 * dy : 0); p[3] = (uint8_t) (dy < 0 ? -255 * dy : 0);
        }
    const int threads = cv::getNumThreads();
    cv::setNumThreads (1);
    const auto one = buildFusionStripeImage (orientation.get());
    cv::setNumThreads (8);
    const auto eight = buildFusionStripeImage (orientation.get());
    // Restored before the assertions, since a failing ASSERT returns from the test and would leave
    // 8 threads set for later tests.
    cv::setNumThreads (threads);
    ASSERT_NE (one.get(), nullptr);
    ASSERT_NE (eight.get(), nullptr);
    EXPECT_EQ (std::memcmp (one->getData(), eight->getData(), 4 * one->getPixelCount()), 0);
    // The noise is there: the three channels vary.
    int lo[4] = { 255, 255, 255, 255 }, hi[4] = { 0, 0, 0, 0 };
    // Channel 0 is a constant 255 and is left out. Without this check two flat images would pass
    // the byte comparison.
    for (size_t i = 0; i < one->getPixelCount(); ++i)
        for (int c = 1; c < 4; ++c)
        {
            lo[c] = std::min (lo[c], (int) one->getData()[4 * i + (size_t) c]);
            hi[c] = std::max (hi[c], (int) one->getData()[4 * i + (size_t) c]);
        }
    for (int c = 1; c < 4; ++c)
        EXPECT_GT (hi[c] - lo[c], 40) << c;
}

TEST (FusionImages, GatingBytesFromTheFields)
{
    FloatGrid coherence (4u, 2, 0.0f), edge (2u, 1, 0.0f);
    const float cs[] = { 0.0f, 0.5f, 1.2f, -0.3f, 0.2f, 0.998f, 0.1f, 0.3f };
    std::copy (std::begin (cs), std::end (cs), coherence.values.begin());
    edge.values = { 0.4f, 0.9f };
    // The image takes the coherence grid's 4 x 2 size, and the 2 x 1 edge grid is stretched over
    // it: columns 0 and 1 read 0.4, columns 2 and 3 read 0.9. The lone coherence of 0.998 does not
    // reject the image, because the limit applies to the median.
    const auto image = buildFusionGatingImage (&coherence, &edge);
    ASSERT_NE (image.get(), nullptr);
    ASSERT_EQ (image->getWidth(), 4);
    ASSERT_EQ (image->getHeight(), 2);
    // Bytes are 255, coherence, edge, 0. Values are clamped to 0..1 and rounded: 1.2 gives 255,
    // -0.3 gives 0, 0.5 gives 128 (from 127.5) and 0.9 gives 230.
    const uint8_t expected[8][4] = { { 255, 0, 102, 0 }, { 255, 128, 102, 0 }, { 255, 255, 230, 0 }, { 255, 0, 230, 0 },
                                     { 255, 51, 102, 0 }, { 255, 254, 102, 0 }, { 255, 26, 230, 0 }, { 255, 77, 230, 0 } };
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ (image->getData()[4 * i + c], expected[i][c]) << i << " " << c;

    // A photo structured almost everywhere: the coherence median at 0.99 drops it; so does the edge's.
    FloatGrid structured (3u, 3, 0.995f);
    // The partner grid in this call and the next is one accepted above, so the null can only come
    // from the new grid.
    EXPECT_EQ (buildFusionGatingImage (&structured, &edge).get(), nullptr);
    FloatGrid sharp (2u, 2, 1.0f);
    EXPECT_EQ (buildFusionGatingImage (&coherence, &sharp).get(), nullptr);
    FloatGrid empty;
    EXPECT_EQ (buildFusionGatingImage (&coherence, nullptr).get(), nullptr);
    EXPECT_EQ (buildFusionGatingImage (nullptr, &edge).get(), nullptr);
    EXPECT_EQ (buildFusionGatingImage (&empty, &edge).get(), nullptr);
}
