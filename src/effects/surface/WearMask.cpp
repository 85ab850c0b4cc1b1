/*
 * Builds wear masks from hashed value noise and flattens the brightest values of a mask. A mask
 * value is a sum of several noise sizes plus a streak and a grain term, pushed through a soft
 * threshold set by the coverage. The noise depends on nothing but position, cell size and seed, so
 * rows can be computed in any order on any thread. The flattening first finds its level from a
 * sparse histogram, then caps all pixels in parallel.
 */
#include "effects/surface/WearMask.h"

#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    uint32_t hash (uint32_t x, uint32_t y, uint32_t seed) noexcept
    {
        uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        h *= 0x297A2D39u;
        h ^= h >> 15;
        return h;
    }

    float lattice (int x, int y, uint32_t seed) noexcept
    {
        return (float) (hash ((uint32_t) x, (uint32_t) y, seed) & 0xFFFFu) / 65535.0f;
    }

    // Smooth value noise with cell size cell (pixels), 0..1.
    float valueNoise (float x, float y, float cell, uint32_t seed) noexcept
    {
        const float fx = x / cell, fy = y / cell;
        // Floor, not truncation: the rotated streak coordinates can be negative, and truncating
        // would fold the two cells around zero into one. It also keeps tx and ty within 0..1.
        const int ix = (int) std::floor (fx), iy = (int) std::floor (fy);
        float tx = fx - (float) ix, ty = fy - (float) iy;
        tx = tx * tx * (3.0f - 2.0f * tx);
        ty = ty * ty * (3.0f - 2.0f * ty);
        const float a = lattice (ix, iy, seed), b = lattice (ix + 1, iy, seed);
        const float c = lattice (ix, iy + 1, seed), d = lattice (ix + 1, iy + 1, seed);
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    }
}

namespace WearMask
{
    SxRef<SxImageAlphaByte> generate (int width, int height, int seed, float coverage)
    {
        auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (std::max (0, width), std::max (0, height)));
        coverage = std::isfinite (coverage) ? std::clamp (coverage, 0.0f, 1.0f) : 0.0f;
        if (mask->isEmpty() || coverage <= 0.0f)
            return mask;

        // Patches scale with the image; rubbed streaks run along a seeded slant.
        const float base = (float) std::max (width, height) / 6.0f;
        const float grain = std::max (3.0f, base * 0.06f);
        const uint32_t s = (uint32_t) seed;
        const float angle = lattice (7, 11, s) * 3.14159265f;
        const float ca = std::cos (angle), sa = std::sin (angle);
        const float threshold = 1.0f - coverage;
        parallelForRows (height, rowsForPixels (width, 1 << 14), [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                uint8_t* row = mask->getRow (y);
                for (int x = 0; x < width; ++x)
                {
                    const float fx = (float) x, fy = (float) y;
                    // The four weights add up to 1, so n starts within 0..1. Different seeds keep
                    // the sizes from sharing one lattice.
                    float n = valueNoise (fx, fy, base, s) * 0.5f + valueNoise (fx, fy, base * 0.5f, s + 1) * 0.25f
                            + valueNoise (fx, fy, base * 0.25f, s + 2) * 0.15f + valueNoise (fx, fy, base * 0.08f, s + 3) * 0.1f;
                    // Streaks: noise stretched along the rubbing direction.
                    const float u = fx * ca + fy * sa, v = -fx * sa + fy * ca;
                    // Scaling u by 0.15 and v by 2 makes the marks about 13 times longer along the
                    // slant than across it. Subtracting 0.5 centres the term, so it shifts n by at
                    // most 0.07 either way.
                    n += (valueNoise (u * 0.15f, v * 2.0f, base * 0.2f, s + 4) - 0.5f) * 0.14f;
                    // A fine grain frays the edges; the wide ramp lets the paint thin before it bares.
                    n += (valueNoise (fx, fy, grain, s + 5) - 0.5f) * 0.1f;
                    // At coverage 0.5 the ramp starts at n = 0.42 and is full at 0.70; the
                    // smoothstep below rounds both ends.
                    const float t = std::clamp ((n - threshold * 0.9f + 0.03f) / 0.28f, 0.0f, 1.0f);
                    row[x] = (uint8_t) (t * t * (3.0f - 2.0f * t) * 255.0f + 0.5f);
                }
            }
        });
        return mask;
    }

    int clipAtPercentile (SxImageAlphaByte& image, float x)
    {
        if (! (x > 0.0f) || image.isEmpty())
            return 256;
        const int percentile = 100 - (int) (std::min (1.0f, x) * 38.0f + 0.5f);
        std::array<uint64_t, 256> counts {};
        uint64_t total = 0;
        for (int y = 0; y < image.getHeight(); y += 4)
        {
            const uint8_t* row = image.getRow (y);
            for (int i = 0; i < image.getWidth(); i += 4)
            {
                ++counts[row[i]];
                ++total;
            }
        }
        // Rounds up, so 10 samples at the 85th percentile need 9. With at least one sample this is
        // never 0, which would otherwise pick level 0 at once.
        const uint64_t wanted = (total * (uint64_t) percentile + 99) / 100;
        uint64_t seen = 0;
        int level = 255;
        for (int v = 0; v < 256; ++v)
        {
            seen += counts[(size_t) v];
            if (seen >= wanted)
            {
                level = v;
                break;
            }
        }
        const uint8_t cap = (uint8_t) level;
        parallelForRows (image.getHeight(), rowsForPixels (image.getWidth()), [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                uint8_t* row = image.getRow (y);
                for (int i = 0; i < image.getWidth(); ++i)
                    row[i] = std::min (row[i], cap);
            }
        });
        return level;
    }
}
