/*
 * Checks the median filters and the box mean against direct window-by-window calculations. The two
 * treat borders differently: the median repeats the edge pixels so its window keeps its size,
 * while the box mean shrinks its window to what lies inside the plane. Medians must match exactly,
 * box means within a small float tolerance.
 */
#include "imaging/filters/MaskPlaneFilters.h"

#include "imaging/buffers/SxImageAlphaByte.h"

#include "support/TestMasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

namespace
{
    // The median of every replicated-border window, sorted window by window.
    std::vector<uint8_t> naiveMedian (const uint8_t* src, int w, int h, int r)
    {
        std::vector<uint8_t> out ((size_t) w * (size_t) h), window;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                window.clear();
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx)
                        window.push_back (src[(size_t) std::clamp (y + dy, 0, h - 1) * (size_t) w + (size_t) std::clamp (x + dx, 0, w - 1)]);
                // The window holds (2r + 1) squared values, an odd number, so there is one middle
                // element: index 4 of 9 for r = 1. nth_element puts just that one in its sorted
                // place, which is all that is needed.
                std::nth_element (window.begin(), window.begin() + (long) (window.size() / 2), window.end());
                out[(size_t) y * (size_t) w + (size_t) x] = window[window.size() / 2];
            }
        return out;
    }

    using TestMasks::randomMask;
}

TEST (MedianFilterAlphaMask, EqualsTheNaiveMedian)
{
    struct Case { const char* name; int w, h, r; bool blocky; };
    // The last case has a window of 261 * 261 = 68121 values, more than a 16-bit counter can hold.
    // The small cases have windows reaching past both sides at once.
    const Case cases[] = {
        { "radius 1", 31, 23, 1, false },
        { "radius 4 blocky", 40, 37, 4, true },
        { "smaller than the window", 3, 2, 4, false },
        { "one pixel", 1, 1, 3, false },
        { "one row", 50, 1, 2, false },
        { "one column", 1, 45, 3, false },
        { "several stripes and bands", 1100, 150, 2, false },
        { "large radius", 60, 50, 25, true },
        { "radius beyond 16-bit counts", 20, 15, 130, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto src = randomMask (c.w, c.h, 17, c.blocky);
        SxImageAlphaByte dst (c.w, c.h);
        medianFilterAlphaMask (*src, dst, c.r);
        const auto expected = naiveMedian (src->getData(), c.w, c.h, c.r);
        EXPECT_EQ (0, std::memcmp (dst.getData(), expected.data(), expected.size()));
    }
}

TEST (MedianFilterAlphaMask, RadiusZeroCopiesAndInPlaceEqualsSeparate)
{
    const auto src = randomMask (70, 40, 3, false);
    SxImageAlphaByte copy (70, 40);
    medianFilterAlphaMask (*src, copy, 0);
    EXPECT_EQ (0, std::memcmp (copy.getData(), src->getData(), src->getPixelCount()));

    SxImageAlphaByte separate (70, 40);
    medianFilterAlphaMask (*src, separate, 3);
    // `copy` still holds the source bytes from the radius 0 check, so it serves as the input of
    // the in-place run.
    medianFilterAlphaMask (copy, copy, 3);
    EXPECT_EQ (0, std::memcmp (copy.getData(), separate.getData(), src->getPixelCount()));
}

TEST (MedianFilterPlane, InterleavedChannelsAreFilteredSeparately)
{
    const int w = 29, h = 21, r = 2, channels = 3;
    // Rows are padded, and by different amounts: 92 bytes per source row and 89 per destination
    // row. Mixing up the two steps would shift every row after the first.
    const size_t sourceStep = (size_t) w * channels + 5, destStep = (size_t) w * channels + 2;
    std::vector<uint8_t> source (sourceStep * h), dest (destStep * h, 0);
    std::mt19937 rng (8);
    for (auto& v : source)
        v = (uint8_t) (rng() & 255);
    medianFilterPlane (source.data(), dest.data(), w, h, sourceStep, destStep, r, channels, 0x80000);
    for (int c = 0; c < channels; ++c)
    {
        // Each channel is pulled out into a tightly packed plane, because naiveMedian knows
        // neither padding nor interleaving.
        std::vector<uint8_t> plane ((size_t) w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                plane[(size_t) (y * w + x)] = source[(size_t) y * sourceStep + (size_t) (x * channels + c)];
        const auto expected = naiveMedian (plane.data(), w, h, r);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ (dest[(size_t) y * destStep + (size_t) (x * channels + c)], expected[(size_t) (y * w + x)]);
    }
}

TEST (BoxMeanPlane, ShrinksTheWindowAtBordersAndClamps)
{
    const int w = 23, h = 17, r = 3;
    std::vector<float> values ((size_t) w * h), result;
    std::mt19937 rng (2);
    // Values run from -0.2 to just under 1.2, so some lie outside 0 to 1.
    for (auto& v : values)
        v = (float) (rng() % 1000) / 1000.0f * 1.4f - 0.2f;
    boxMeanPlane (result, values, w, h, r);
    // `result` started empty, so the filter has to size it; this must hold before the loop indexes
    // it.
    ASSERT_EQ (result.size(), values.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            double sum = 0;
            int count = 0;
            for (int yy = std::max (0, y - r); yy <= std::min (h - 1, y + r); ++yy)
                for (int xx = std::max (0, x - r); xx <= std::min (w - 1, x + r); ++xx)
                {
                    sum += values[(size_t) (yy * w + xx)];
                    ++count;
                }
            // The limit applies to the mean, not to the values going in: clamping them first would
            // give other results near 0 and 1.
            ASSERT_NEAR (result[(size_t) (y * w + x)], std::clamp (sum / count, 0.0, 1.0), 1e-5) << x << "," << y;
        }

    // A constant of 0.3 stays, 1.7 becomes 1 and -0.5 becomes 0, at the borders as well.
    for (float constant : { 0.3f, 1.7f, -0.5f })
    {
        std::vector<float> flat ((size_t) w * h, constant);
        boxMeanPlane (result, flat, w, h, 5);
        for (float v : result)
            ASSERT_NEAR (v, std::clamp (constant, 0.0f, 1.0f), 1e-6f);
    }
}
