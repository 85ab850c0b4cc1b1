#include "imaging/resources/ResourcePack.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <cmath>

// The generated weaves of the pack read as primed canvas: shallow gaps, tiles without seams, threads
// irregular enough not to look like a woven screen, and the height level the renderers expect.
namespace
{
    struct Weave
    {
        const char* name;
        int size;
        int threads;
    };
    const Weave canvases[] = { { "Canvas_Large_t", 512, 24 }, { "Canvas_Medium_t", 512, 40 }, { "Canvas_AI_2_t", 512, 32 },
                               { "Canvas_AI_3_t", 512, 48 },  { "Canvas_AI_4_t", 256, 16 },   { "Canvas_AI_5_t", 256, 24 },
                               { "Canvas_AI_6_t", 512, 64 } };

    struct Statistics
    {
        double mean = 0.0, spread = 0.0;
    };

    Statistics statisticsOf (const SxImageAlphaByte& h)
    {
        double sum = 0.0, squares = 0.0;
        const int w = h.getWidth(), ht = h.getHeight();
        for (int y = 0; y < ht; ++y)
            for (int x = 0; x < w; ++x)
            {
                sum += h.at (x, y);
                squares += (double) h.at (x, y) * h.at (x, y);
            }
        const double n = (double) w * ht;
        return { sum / n, std::sqrt (squares / n - (sum / n) * (sum / n)) };
    }

    // Correlation of the heights with themselves shifted by (dx, dy), wrapping: 1 for a perfectly periodic cloth.
    double autocorrelation (const SxImageAlphaByte& h, int dx, int dy)
    {
        const auto stats = statisticsOf (h);
        const int w = h.getWidth(), ht = h.getHeight();
        double sum = 0.0;
        for (int y = 0; y < ht; ++y)
            for (int x = 0; x < w; ++x)
                sum += (h.at (x, y) - stats.mean) * (h.at ((x + dx) % w, (y + dy) % ht) - stats.mean);
        return sum / ((double) w * ht) / (stats.spread * stats.spread);
    }

    int threadPeriod (const Weave& weave) { return (int) std::lround ((double) weave.size / weave.threads); }
}

TEST (CanvasWeaves, SizeAndHeightLevelAsTheRenderersExpect)
{
    for (const auto& weave : canvases)
    {
        SCOPED_TRACE (weave.name);
        const auto h = loadResourceAlpha ("Canvas", weave.name);
        ASSERT_TRUE (h);
        EXPECT_EQ (h->getWidth(), weave.size);
        EXPECT_EQ (h->getHeight(), weave.size);
        const auto stats = statisticsOf (*h);
        EXPECT_NEAR (stats.mean, 133.0, 3.0);
        EXPECT_NEAR (stats.spread, 30.0, 4.0);
    }
}

TEST (CanvasWeaves, PrimerFillsTheGapsBetweenThreads)
{
    // Bare cloth had about 1.8 % of its texels in deep gaps more than 2.5 spreads below the mean (the
    // dark crosses of a screen); primed, 0.03-0.2 %.
    for (const auto& weave : canvases)
    {
        SCOPED_TRACE (weave.name);
        const auto h = loadResourceAlpha ("Canvas", weave.name);
        ASSERT_TRUE (h);
        const auto stats = statisticsOf (*h);
        int deep = 0;
        for (int y = 0; y < weave.size; ++y)
            for (int x = 0; x < weave.size; ++x)
                deep += h->at (x, y) < stats.mean - 2.5 * stats.spread ? 1 : 0;
        EXPECT_LT ((double) deep / (weave.size * weave.size), 0.008);
    }
}

TEST (CanvasWeaves, ThreadsAreIrregularNotAScreen)
{
    // One thread period on: a perfectly regular weave correlates near 1; the bare generator's weaves
    // gave 0.70-0.82, the primed ones with slubs and wandering threads 0.45-0.67.
    for (const auto& weave : canvases)
    {
        SCOPED_TRACE (weave.name);
        const auto h = loadResourceAlpha ("Canvas", weave.name);
        ASSERT_TRUE (h);
        const int period = threadPeriod (weave);
        EXPECT_LT (autocorrelation (*h, period, 0), 0.7);
        EXPECT_LT (autocorrelation (*h, 0, period), 0.7);
    }

    // Linen is finer and less even than cotton duck.
    const auto cotton = loadResourceAlpha ("Canvas", "Canvas_Large_t");
    const auto linen = loadResourceAlpha ("Canvas", "Canvas_Medium_t");
    ASSERT_TRUE (cotton && linen);
    EXPECT_LT (autocorrelation (*linen, threadPeriod (canvases[1]), 0) + 0.08,
               autocorrelation (*cotton, threadPeriod (canvases[0]), 0));
}

TEST (CanvasWeaves, TilesWithoutSeams)
{
    // Across the wrap edge the heights step no more than between neighbours inside the tile.
    for (const auto& weave : canvases)
    {
        SCOPED_TRACE (weave.name);
        const auto h = loadResourceAlpha ("Canvas", weave.name);
        ASSERT_TRUE (h);
        const int s = weave.size;
        double inside = 0.0, acrossColumns = 0.0, acrossRows = 0.0;
        for (int a = 0; a < s; ++a)
        {
            for (int b = 0; b + 1 < s; ++b)
                inside += std::abs (h->at (b, a) - h->at (b + 1, a)) + std::abs (h->at (a, b) - h->at (a, b + 1));
            acrossColumns += std::abs (h->at (s - 1, a) - h->at (0, a));
            acrossRows += std::abs (h->at (a, s - 1) - h->at (a, 0));
        }
        const double typical = inside / (2.0 * s * (s - 1));
        EXPECT_LT (acrossColumns / s, 1.5 * typical);
        EXPECT_LT (acrossRows / s, 1.5 * typical);
    }
}

TEST (CanvasWeaves, SyntheticClothStaysRegular)
{
    const auto h = loadResourceAlpha ("Canvas", "Synthetic_t_small");
    ASSERT_TRUE (h);
    EXPECT_EQ (h->getWidth(), 128);
    EXPECT_GT (autocorrelation (*h, 8, 0), 0.9);
}
