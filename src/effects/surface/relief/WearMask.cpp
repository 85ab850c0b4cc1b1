/*
 * Generates wear patterns by multiplying a few textures picked by a seed and turning the product
 * into a mask through a 256-entry table. The costly product is kept in a one-entry cache shared by
 * all callers under wearMaskCacheLock, while the table is rebuilt on each call, so changing only
 * the amount is cheap. generateWearMaskScaled runs the same path at a reduced working size and
 * enlarges the result. clipAtPercentile stands apart from the cache and flattens the highest part
 * of a height map.
 */
#include "effects/surface/relief/WearMask.h"

#include "imaging/filters/AlphaMaskBlurs.h"
#include "imaging/geometry/SxGeometry.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/random/NoiseLattice.h"
#include "imaging/resources/ResourcePack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// Guards the single cache entry. generateWearMask holds it until its output is written, so the
// entry cannot be replaced or emptied while rows are read from it.
juce::CriticalSection wearMaskCacheLock;

namespace
{
    constexpr const char* wearGroup = "Abrasion";

    // Holds the combined textures before the amount is applied, along with the values they were
    // made from.
    struct WearMaskCache
    {
        SxRef<SxImageAlphaByte> mask;
        int width = 0, height = 0, seed = 0;
        WearMaskParams params;
        std::array<float, 256> levelFraction {};

        // Leaves out coverageMode and amount on purpose: they affect only the mapping, so a change
        // in them can reuse the stored mask. A new parameter that alters the combined pixels must
        // be compared here, or stale pixels would be returned.
        bool holds (int w, int h, int s, const WearMaskParams& p) const noexcept
        {
            return mask && width == w && height == h && seed == s && params.minCount == p.minCount
                && params.maxCount == p.maxCount && params.power == p.power && params.blurRadius == p.blurRadius;
        }
    };

    WearMaskCache& cache()
    {
        static WearMaskCache instance;
        return instance;
    }

    SxRef<SxImageAlphaByte> newMask (int width, int height)
    {
        return SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    }

    // How many of the pixels at every stepX-th column of every stepY-th row hold each value; the number read.
    uint64_t countSampledLevels (const SxImageAlphaByte& mask, int stepX, int stepY, std::array<uint64_t, 256>& counts)
    {
        counts.fill (0);
        uint64_t total = 0;
        for (int y = 0; y < mask.getHeight(); y += stepY)
        {
            const uint8_t* row = mask.getRow (y);
            for (int x = 0; x < mask.getWidth(); x += stepX, ++total)
                ++counts[row[x]];
        }
        return total;
    }

    // levelFraction[v]: the share of sampled pixels below v, from at most about 512 x 512 samples.
    void buildLevelFraction (WearMaskCache& entry)
    {
        const auto& mask = *entry.mask;
        std::array<uint64_t, 256> counts;
        // The steps limit the work on large masks: at 2048 columns every fourth is read, below
        // 1024 every one.
        const uint64_t total = countSampledLevels (mask, std::max (1, mask.getWidth() / 512),
                                                   std::max (1, mask.getHeight() / 512), counts);
        // A fraction of 1 everywhere makes the coverage mapping return 0, so nothing counts as
        // worn.
        if (total == 0)
        {
            entry.levelFraction.fill (1.0f);
            return;
        }
        uint64_t below = 0;
        for (int v = 0; v < 256; ++v)
        {
            // Stored before this level's own count is added, so the darkest value present has
            // fraction 0 and is the first to wear.
            entry.levelFraction[(size_t) v] = (float) ((double) below / (double) total);
            below += counts[(size_t) v];
        }
    }

    // The textures chosen by the seed, stretched, mirrored and multiplied; none when an item is missing.
    SxRef<SxImageAlphaByte> combineTextures (int width, int height, int seed, const WearMaskParams& params,
                                             const juce::StringArray& names)
    {
        const int available = names.size();
        // A repeatable number from 0 to 1, both ends included, that depends only on k and the
        // seed. Each decision uses its own k, so the same seed and names give the same pattern.
        const auto h = [seed] (int k) { return (double) latticeHash16 (k, seed) / 65535.0; };
        // With a range of 1 to 3, h = 0.5 gives 1 + 1 = 2 textures. h = 1 would give 4, so the
        // result is limited to maxCount and to the number of names.
        const int count = std::min ({ params.minCount + (int) ((params.maxCount - params.minCount + 1) * h (100)),
                                      params.maxCount, available });
        const int used = count >= 2 ? count : 1;
        std::vector<int> index ((size_t) used);
        index[0] = std::clamp ((int) (available * h (101)), 0, available - 1);
        // Steps on from the previous index by at least 1, so neighbouring layers differ as long as
        // h is below 1. With 5 names, previous index 3 and h = 0.5, the result is (2 + 3 + 1) % 5
        // = 1. A texture may still return in a later layer.
        for (int l = 1; l < used; ++l)
            index[(size_t) l] = ((int) (h (102 + l) * (available - 1)) + index[(size_t) l - 1] + 1) % available;

        struct Source
        {
            SxRef<SxImageAlphaByte> texture;
            std::vector<int> columns;
            std::vector<int> rows;
        };
        std::vector<Source> sources ((size_t) used);
        for (int i = 0; i < used; ++i)
        {
            // One missing texture abandons the whole combination, so a partly built pattern does
            // not reach the cache.
            auto texture = loadResourceAlpha (wearGroup, names[index[(size_t) i]]);
            if (! texture || texture->isEmpty())
                return {};
            // Two bits: 1 mirrors left to right, 2 top to bottom. The limit of 3 covers h = 1,
            // which would give 4.
            const int mirror = std::min ((int) (h (200 + 2 * i) * 4.0), 3);
            const int tw = texture->getWidth(), th = texture->getHeight();
            auto& source = sources[(size_t) i];
            source.columns.resize ((size_t) width);
            source.rows.resize ((size_t) height);
            for (int x = 0; x < width; ++x)
            {
                // Nearest-pixel stretching, worked out once per column and reused by every row.
                // With width 1000 and a texture 400 wide, x = 250 reads column 100, or 299 when
                // mirrored. The 64-bit product avoids overflow on large sizes.
                const int c = (int) std::min<int64_t> ((int64_t) x * tw / width, tw - 1);
                source.columns[(size_t) x] = (mirror & 1) != 0 ? tw - 1 - c : c;
            }
            for (int y = 0; y < height; ++y)
            {
                const int r = (int) std::min<int64_t> ((int64_t) y * th / height, th - 1);
                source.rows[(size_t) y] = (mirror & 2) != 0 ? th - 1 - r : r;
            }
            source.texture = std::move (texture);
        }

        auto combined = newMask (width, height);
        const int power = params.power;
        parallelForRows (height, rowsForPixels (width * used), [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                uint8_t* out = combined->getRow (y);
                const uint8_t* base = sources[0].texture->getRow (sources[0].rows[(size_t) y]);
                for (int x = 0; x < width; ++x)
                    out[x] = base[sources[0].columns[(size_t) x]];
                for (int i = 1; i < used; ++i)
                {
                    const auto& source = sources[(size_t) i];
                    const uint8_t* row = source.texture->getRow (source.rows[(size_t) y]);
                    for (int x = 0; x < width; ++x)
                    {
                        int q = out[x];
                        const int u = row[source.columns[(size_t) x]];
                        // Multiplying can only keep or darken a value, so dark marks from each
                        // layer survive. With q = 200, u = 128 and a power of 3, the value goes
                        // 100, 50, 25. The first texture is not raised to the power.
                        for (int p = 0; p < power; ++p)
                            q = q * u / 255;
                        out[x] = (uint8_t) q;
                    }
                }
            }
        });
        return combined;
    }

    // The output byte of each combined value: the darkest share K worn (coverage) or a threshold.
    std::array<uint8_t, 256> mapping (const WearMaskCache& entry, uint8_t coverageMode, float amount)
    {
        std::array<uint8_t, 256> table {};
        // NaN or infinity would pass through the clamps into the table, so it counts as 0.
        if (! std::isfinite (amount))
            amount = 0.0f;
        for (int m = 0; m < 256; ++m)
        {
            double value = 0.0;
            if (coverageMode == 1)
            {
                const float k = std::clamp (amount, 0.0f, 1.0f);
                // No coverage means an all-zero table; returning here also avoids the division by
                // zero below.
                if (k <= 0.0f)
                    return table;
                // Values whose darker share has reached k get 0. With k = 0.2, a fraction of 0.1
                // gives l = 0.5 and an output of 128; the smooth curve softens the patch borders.
                const float l = std::clamp (1.0f - entry.levelFraction[(size_t) m] / k, 0.0f, 1.0f);
                value = (3.0f - 2.0f * l) * l * l * 255.0f + 0.5f;
            }
            else
            {
                // Here the amount moves a brightness threshold instead of an area: t is 0.99 at
                // amount 0 and 0.5 at amount 1. At amount 1, m = 0 gives 255, m = 64 gives 63 and
                // values from 128 give 0. The floor on d prevents a division by zero as t nears 1.
                const float t = (1.0f - amount) * 0.49f + 0.5f;
                const float d = std::max (0.001f, 1.0f - t);
                const float l = std::clamp ((1.0f - (float) m / 255.0f - t) / d, 0.0f, 1.0f);
                value = l * l * 255.0f + 0.5f;
            }
            table[(size_t) m] = (uint8_t) std::clamp ((int) value, 0, 255);
        }
        return table;
    }
}

int countWearTextures()
{
    return getResourceNames (wearGroup, false).size();
}

// A null mask is enough to make holds fail. Masks returned earlier are separate images and stay
// valid.
void emptyWearMaskCache()
{
    const juce::ScopedLock lock (wearMaskCacheLock);
    cache().mask = {};
    cache().width = cache().height = 0;
}

// Returns a new image on each call and never the cached one, so callers may edit the result in
// place, as the relief code does. A size of 0 or less gives an empty image, not a null reference.
SxRef<SxImageAlphaByte> generateWearMask (int width, int height, int seed, const WearMaskParams& params, float amount)
{
    auto output = newMask (std::max (0, width), std::max (0, height));
    if (output->isEmpty())
        return output;
    const juce::ScopedLock lock (wearMaskCacheLock);
    auto& entry = cache();
    if (! entry.holds (width, height, seed, params))
    {
        const auto names = getResourceNames (wearGroup, false);
        if (names.isEmpty())
            return output;
        auto combined = combineTextures (width, height, seed, params, names);
        if (! combined)
            return output;
        if (params.blurRadius > 0.0f)
            blurAlpha (*combined, *combined, params.blurRadius);
        // The entry is changed only after the textures were combined, so a failed load leaves the
        // previous mask and its key matching.
        entry.mask = std::move (combined);
        entry.width = width;
        entry.height = height;
        entry.seed = seed;
        entry.params = params;
        buildLevelFraction (entry);
    }

    const auto table = mapping (entry, params.coverageMode, amount);
    const auto& mask = *entry.mask;
    parallelForRows (height, rowsForPixels (width), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            const uint8_t* in = mask.getRow (y);
            uint8_t* out = output->getRow (y);
            for (int x = 0; x < width; ++x)
                out[x] = table[in[x]];
        }
    });
    return output;
}

// Unlike generateWearMask, returns an empty reference when there is no size or no texture, which
// callers use to switch the wear off.
SxRef<SxImageAlphaByte> generateWearMaskScaled (int width, int height, int seed, float amount)
{
    if (width <= 0 || height <= 0 || countWearTextures() < 1)
        return {};
    // The working size in integer arithmetic: the longer side becomes 512 exactly when it is longer.
    const int longer = std::max (width, height);
    int workWidth = width, workHeight = height;
    if (longer > 512)
    {
        // A 3000 x 1000 picture is worked at 512 x 170. The fixed scale keeps patches and blur in
        // proportion to the picture at large sizes and limits the cost.
        workWidth = (int) ((int64_t) width * 512 / longer);
        workHeight = (int) ((int64_t) height * 512 / longer);
    }
    // A very narrow picture would shrink to almost nothing: 4000 x 20 would be 2 rows high and is
    // worked at 8.
    workWidth = std::max (8, workWidth);
    workHeight = std::max (8, workHeight);

    auto work = generateWearMask (workWidth, workHeight, seed, WearMaskParams { 1, 3, 1, 1, 1.5f }, amount);
    if (workWidth == width && workHeight == height)
        return work;
    auto full = newMask (width, height);
    // The boxes name the first and last pixel, hence the - 1, so the corners of both images
    // coincide.
    resampleAlphaRect (*full, *work, SxBox (0.0f, 0.0f, (float) (workWidth - 1), (float) (workHeight - 1)),
                       SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)), alphaBilinear);
    return full;
}

// Caps a height map at a level taken from its own histogram, so its peaks become plateaus. An x of
// 0, below 0 or NaN gives an empty reference, which means no planing.
SxRef<SxImageAlphaByte> clipAtPercentile (const SxImageAlphaByte* mask, float x)
{
    if (mask == nullptr || mask->isEmpty() || ! (x > 0.0f))
        return {};
    std::array<uint64_t, 256> counts;
    const uint64_t total = countSampledLevels (*mask, 4, 4, counts);
    // A larger x cuts deeper: 0.4 gives the 85th percentile, and 1 or more gives the 62nd.
    const int percentile = std::clamp (100 - (int) (std::min (1.0f, x) * 38.0f + 0.5f), 0, 100);
    const uint64_t target = total * (uint64_t) percentile / 100;
    int level = 255;
    uint64_t seen = 0;
    for (int v = 0; v < 256; ++v)
    {
        seen += counts[(size_t) v];
        // Stops at the first level where the samples at or below it reach the target; with 1000
        // samples at the 85th percentile, that is the level holding the 850th.
        if (seen >= target)
        {
            level = v;
            break;
        }
    }
    const auto cap = (uint8_t) level;
    auto clipped = newMask (mask->getWidth(), mask->getHeight());
    parallelForRows (mask->getHeight(), rowsForPixels (mask->getWidth()), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            const uint8_t* in = mask->getRow (y);
            uint8_t* out = clipped->getRow (y);
            for (int i = 0; i < mask->getWidth(); ++i)
                out[i] = std::min (in[i], cap);
        }
    });
    return clipped;
}
