/*
 * Tests two sources of random floats: the seeded image generator, whose draws must match a plain
 * 48-bit LCG, and the system generator. Both keep state between calls, so a test that compares
 * sequences seeds again before each run. Skipping is checked by comparing the draws that follow
 * it, which shows that the whole state agrees.
 */
#include "imaging/random/ImageRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
    // Plain 48-bit LCG written from its definition: seed = seed * 0x5DEECE66D + 11 mod 2^48,
    // value = bits 16..47, float = value / 2^32.
    struct ReferenceLcg
    {
        uint64_t seed;
        // A negative seed is sign-extended to 64 bits. The product wraps modulo 2^64, of which
        // 2^48 is a divisor, so the remainder taken in next() is still right.
        explicit ReferenceLcg (int32_t s) : seed ((uint64_t) (int64_t) s) {}
        float next()
        {
            seed = (seed * 25214903917ull + 11ull) % (1ull << 48);
            // The double holds all 32 bits exactly; rounding happens in the cast to float, where
            // values from 4294967168 up become 1.0.
            const double v = (double) (uint32_t) (seed >> 16) / 4294967296.0;
            return (float) v;
        }
    };

    std::vector<float> drawImageRandom (int n)
    {
        std::vector<float> v;
        for (int i = 0; i < n; ++i)
            v.push_back (nextImageRandom());
        return v;
    }
}

TEST (ImageRandomShared, SameSeedGivesSameSequenceAndMatchesTheLcg)
{
    for (int32_t seed : { 0, 1, 12345, -7, 2147483647 })
    {
        SCOPED_TRACE (seed);
        seedImageRandom (seed);
        const auto first = drawImageRandom (64);
        seedImageRandom (seed);
        const auto second = drawImageRandom (64);
        EXPECT_EQ (first, second);

        ReferenceLcg ref (seed);
        for (float f : first)
        {
            const float expected = ref.next();
            // float rounding of value / 2^32 may reach 1.0; the generator keeps it below 1
            if (expected < 1.0f)
                EXPECT_FLOAT_EQ (f, expected);
            // Zero does occur: seed 0 steps to 11, and 11 >> 16 is 0, so the first draw is 0.0.
            EXPECT_GE (f, 0.0f);
            EXPECT_LT (f, 1.0f);
        }
    }
}

TEST (ImageRandomShared, SkippingEqualsDrawing)
{
    // A skip of n draws leaves the generator where n draws leave it, for seeds of either sign and counts
    // from none to past 2^17.
    for (int32_t seed : { 0, -7, 2147483647 })
        for (int64_t n : { 0, 1, 2, 5, 1000, 131073 })
        {
            SCOPED_TRACE (juce::String (seed) + " " + juce::String (n));
            seedImageRandom (seed);
            for (int64_t i = 0; i < n; ++i)
                nextImageRandom();
            const auto drawn = drawImageRandom (4);
            seedImageRandom (seed);
            skipImageRandom (n);
            EXPECT_EQ (drawImageRandom (4), drawn);
        }
    // A negative count must leave the generator where it is.
    seedImageRandom (3);
    const auto next = drawImageRandom (2);
    seedImageRandom (3);
    skipImageRandom (-5);
    EXPECT_EQ (drawImageRandom (2), next);
}

TEST (ImageRandomShared, DifferentSeedsGiveDifferentSequences)
{
    seedImageRandom (1);
    const auto a = drawImageRandom (16);
    seedImageRandom (2);
    const auto b = drawImageRandom (16);
    EXPECT_NE (a, b);
}

TEST (ImageRandomShared, GeneratorAccessorDrawsFromTheSameStream)
{
    seedImageRandom (99);
    const float a = nextImageRandom();
    // This draw must advance the same state, so b is the second value of the stream for seed 99.
    const float b = getImageRandom().nextFloat();
    seedImageRandom (99);
    EXPECT_EQ (nextImageRandom(), a);
    EXPECT_EQ (nextImageRandom(), b);
}

TEST (SystemRandom, StaysInUnitRangeUnderConcurrentUse)
{
    std::atomic<int> outOfRange { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&]
        {
            for (int i = 0; i < 20000; ++i)
            {
                const float f = systemRandomFloat();
                // Written as a negated range check so that a NaN is counted too.
                if (! (f >= 0.0f && f < 1.0f))
                    ++outOfRange;
            }
        });
    // The threads hold a reference to the counter, so all are joined before it is read.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (outOfRange.load(), 0);

    std::vector<float> v;
    for (int i = 0; i < 1000; ++i)
        v.push_back (systemRandomFloat());
    // std::unique drops only adjacent equals, hence the sort; some of the 1000 floats may
    // coincide, so 900 distinct ones are enough.
    std::sort (v.begin(), v.end());
    EXPECT_GT (std::unique (v.begin(), v.end()) - v.begin(), 900);
}

// A seeded system generator repeats its draws (developer tools paint one picture per seed) and leaves
// the shared image generator alone.
TEST (SystemRandom, SeedRepeatsTheDraws)
{
    seedImageRandom (5);
    const float image = nextImageRandom();
    std::vector<float> first, second;
    seedSystemRandom (12345);
    for (int i = 0; i < 8; ++i)
        first.push_back (systemRandomFloat());
    seedSystemRandom (12345);
    for (int i = 0; i < 8; ++i)
        second.push_back (systemRandomFloat());
    EXPECT_EQ (first, second);
    seedSystemRandom (12346);
    EXPECT_NE (systemRandomFloat(), first[0]);
    seedImageRandom (5);
    EXPECT_EQ (nextImageRandom(), image);
}
