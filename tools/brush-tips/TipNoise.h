/*
 * Gives two kinds of repeatable randomness. TipRandom is a stream: every draw advances its one
 * 64-bit state, so adding, dropping or reordering draws changes the later results for that seed.
 * The TipNoise functions hold no state: fractal sums value, value blends four hash results at
 * lattice corners, and the outcome depends on the arguments alone, so pixels may be visited in any
 * order.
 */
#pragma once

#include <cmath>
#include <cstdint>

// Seeded, platform-independent random numbers and value noise for the asset generators: the same
// seed gives the same bytes on every run.
class TipRandom
{
public:
    explicit TipRandom (uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    uint64_t nextBits()
    {
        // splitmix64
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // [0, 1)
    float next() { return (float) (nextBits() >> 40) * (1.0f / 16777216.0f); }
    float range (float low, float high) { return low + (high - low) * next(); }
    int below (int n) { return (int) (nextBits() % (uint64_t) n); }

private:
    uint64_t state;
};

namespace TipNoise
{
    inline float hash (int32_t x, int32_t y, uint32_t seed)
    {
        // Unsigned arithmetic wraps by definition, so negative cells are valid input. The 24 bits
        // kept at the end fit a float exactly, which holds the result below 1.
        uint32_t h = (uint32_t) x * 0x8da6b343u ^ (uint32_t) y * 0xd8163841u ^ seed * 0xcb1ab31fu;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return (float) (h & 0xffffffu) * (1.0f / 16777216.0f);
    }

    inline float smooth (float t) { return t * t * (3.0f - 2.0f * t); }

    // Value noise in [0, 1) with smooth interpolation; periods (when > 0) make it tile, in lattice cells.
    inline float value (float x, float y, uint32_t seed, int period = 0, int periodY = -1)
    {
        if (periodY < 0)
            periodY = period;
        const float fx = std::floor (x), fy = std::floor (y);
        int x0 = (int) fx, y0 = (int) fy;
        const float tx = smooth (x - fx), ty = smooth (y - fy);
        int x1 = x0 + 1, y1 = y0 + 1;
        // The remainder keeps the sign of v, so negatives are lifted by one period: with p = 4,
        // cell -1 stays -1 and then becomes 3.
        auto wrap = [] (int v, int p) { if (p <= 0) return v; v %= p; return v < 0 ? v + p : v; };
        x0 = wrap (x0, period); x1 = wrap (x1, period); y0 = wrap (y0, periodY); y1 = wrap (y1, periodY);
        const float a = hash (x0, y0, seed), b = hash (x1, y0, seed);
        const float c = hash (x0, y1, seed), d = hash (x1, y1, seed);
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    }

    // Octaves of value noise, each at twice the frequency and half the weight; result in [0, 1).
    inline float fractal (float x, float y, uint32_t seed, int octaves, int period = 0, int periodY = -1)
    {
        if (periodY < 0)
            periodY = period;
        float sum = 0.0f, weight = 0.5f, total = 0.0f;
        for (int i = 0; i < octaves; ++i)
        {
            sum += weight * value (x, y, seed + (uint32_t) i * 101u, period, periodY);
            total += weight;
            x *= 2.0f;
            y *= 2.0f;
            // The coordinates double, so the period doubles with them; otherwise the second octave
            // would repeat twice within one tile. Zero stays zero, which means no tiling.
            period *= 2;
            periodY *= 2;
            weight *= 0.5f;
        }
        // Two octaves weigh 0.75 together, and the division restores the full range. At least one
        // octave is needed, or this is 0 / 0.
        return sum / total;
    }

    inline float smoothstep (float e0, float e1, float x)
    {
        const float t = std::fmin (std::fmax ((x - e0) / (e1 - e0), 0.0f), 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }

    inline float clamp01 (float x) { return std::fmin (std::fmax (x, 0.0f), 1.0f); }
}
