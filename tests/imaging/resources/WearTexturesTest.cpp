/*
 * Checks two sets of pack textures by statistics on their bytes, not against stored pictures. step
 * measures how much two columns or rows differ, which lets each test compare the wrap-around edge
 * with the texture's own interior. correlation compares whole textures in pairs, so both tests
 * keep the textures already loaded in a list. Sizes are asserted before the pixel loops, because
 * those rely on them.
 */
#include "imaging/resources/ResourcePack.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// The generated wear textures of the pack: a light coat with a minority of darker wear, tiles without
// seams, and each texture its own pattern.
namespace
{
    // Mean absolute step between column a and column b (rows when columns is false).
    double step (const SxImageAlphaByte& t, int a, int b, bool columns)
    {
        // With columns true, a and b are x positions and i runs down the rows; otherwise they are
        // y positions and i runs across. Columns holding 10, 20 and 14, 17 give (4 + 3) / 2 = 3.5.
        const int n = columns ? t.getHeight() : t.getWidth();
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += columns ? std::abs (t.at (a, i) - t.at (b, i)) : std::abs (t.at (i, a) - t.at (i, b));
        return sum / n;
    }

    // Pearson correlation of the two byte arrays: 1 for the same pattern even at another
    // brightness or contrast, negative for an inverse. b is read by a's pixel count, so it must
    // hold at least as many pixels. A constant texture gives 0 / 0, and that NaN fails an
    // EXPECT_LT.
    double correlation (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
    {
        const double n = (double) a.getPixelCount();
        double ma = 0.0, mb = 0.0;
        for (size_t i = 0; i < a.getPixelCount(); ++i)
        {
            ma += a.getData()[i];
            mb += b.getData()[i];
        }
        ma /= n;
        mb /= n;
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (size_t i = 0; i < a.getPixelCount(); ++i)
        {
            const double x = a.getData()[i] - ma, y = b.getData()[i] - mb;
            ab += x * y;
            aa += x * x;
            bb += y * y;
        }
        return ab / std::sqrt (aa * bb);
    }
}

TEST (WearTextures, LightCoatWithSeamlessWornPatchesEachItsOwn)
{
    const auto names = getResourceNames ("Abrasion", false);
    ASSERT_GE (names.size(), 6);
    ASSERT_LE (names.size(), 8);
    std::vector<SxRef<SxImageAlphaByte>> textures;
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        auto t = loadResourceAlpha ("Abrasion", name);
        ASSERT_TRUE (t);
        ASSERT_EQ (t->getWidth(), 512);
        ASSERT_EQ (t->getHeight(), 512);
        // Bytes from 150 to 200 count as neither, so light and worn need not add up to the whole.
        size_t light = 0, worn = 0;
        for (size_t i = 0; i < t->getPixelCount(); ++i)
        {
            light += t->getData()[i] > 200 ? 1 : 0;
            worn += t->getData()[i] < 150 ? 1 : 0;
        }
        const double n = (double) t->getPixelCount();
        EXPECT_GT (light / n, 0.3) << "mostly intact coat";
        EXPECT_GT (worn / n, 0.01) << "some wear";
        EXPECT_LT (worn / n, 0.5);
        // The wrap from the last column (row) to the first is no larger a step than the largest inside.
        for (bool columns : { true, false })
        {
            // The limit comes from the texture itself, so a coarse pattern may jump further at the
            // wrap than a fine one.
            double largest = 0.0;
            for (int i = 0; i < 511; ++i)
                largest = std::max (largest, step (*t, i, i + 1, columns));
            EXPECT_LE (step (*t, 511, 0, columns), largest) << (columns ? "columns" : "rows");
        }
        textures.push_back (t);
    }
    for (size_t i = 0; i < textures.size(); ++i)
        for (size_t j = i + 1; j < textures.size(); ++j)
            EXPECT_LT (correlation (*textures[i], *textures[j]), 0.5) << names[(int) i] << " and " << names[(int) j];
}

// The relief's six grounds: square, seamless weaves with real relief (threads above the primer), each
// its own cloth.
TEST (WearTextures, ReliefGroundsAreSeamlessWeavesEachItsOwn)
{
    const char* const names[] = { "Canvas_AI_1_t", "Canvas_AI_3_t", "Canvas_AI_5_t", "Canvas_AI_6_t", "Canvas_AI_7_t",
                                  "Canvas_AI_9_t" };
    std::vector<SxRef<SxImageAlphaByte>> grounds;
    for (const char* name : names)
    {
        SCOPED_TRACE (name);
        auto t = loadResourceAlpha ("Generic_Shared_Content", name);
        ASSERT_TRUE (t);
        const int size = t->getWidth();
        ASSERT_EQ (t->getHeight(), size);
        ASSERT_GE (size, 128);
        const auto [low, high] = std::minmax_element (t->getData(), t->getData() + t->getPixelCount());
        EXPECT_GT ((int) *high - (int) *low, 80) << "threads stand above the primer";
        for (bool columns : { true, false })
        {
            double largest = 0.0;
            for (int i = 0; i + 1 < size; ++i)
                largest = std::max (largest, step (*t, i, i + 1, columns));
            EXPECT_LE (step (*t, size - 1, 0, columns), largest) << (columns ? "columns" : "rows");
        }
        // Grounds may differ in size, and correlation needs equal pixel counts; all are square, so
        // equal width is enough. The absolute value also rejects an inverted copy.
        for (const auto& other : grounds)
            if (other->getWidth() == size)
                EXPECT_LT (std::abs (correlation (*t, *other)), 0.9);
        grounds.push_back (t);
    }
}
