#include "CanvasWeave.h"

#include "TipNoise.h"

#include <algorithm>
#include <cmath>

namespace
{
    using TipNoise::clamp01;

    // Height of one thread family at (along, across): threads run along "along"; thread k sits at
    // across = (k + 0.5) pitch plus its drift, and is on top where (k + crossing) is even.
    float threadHeight (const WeaveRecipe& r, float along, float across, float pitch, uint32_t seed, bool warp)
    {
        const int n = r.threads;
        const float pi = 3.14159265f;
        float best = 0.0f;
        const int nearest = (int) std::floor (across / pitch);
        for (int k = nearest - 1; k <= nearest + 1; ++k)
        {
            const int kk = ((k % n) + n) % n;
            const float t = along / (float) r.size;   // 0..1 around the tile
            const int noisePeriod = 6;
            const float drift = r.regular ? 0.0f
                : r.wander * pitch * (TipNoise::fractal (t * noisePeriod, (float) kk * 3.7f, seed, 2, noisePeriod, 0) - 0.5f) * 2.0f;
            const float centre = ((float) k + 0.5f) * pitch + drift;
            const float thickness = r.regular ? 1.0f
                : 1.0f + r.slubs * (TipNoise::fractal (t * 12.0f, (float) kk * 1.3f, seed + 11u, 2, 12, 0) - 0.5f) * 2.0f;
            const float halfWidth = 0.5f * pitch * thickness;
            const float d = (across - centre) / halfWidth;
            if (std::abs (d) >= 1.0f)
                continue;
            const float profile = std::sqrt (1.0f - d * d);
            // Over where (thread + crossing) is even: a cosine rise and fall between crossings.
            const float crossing = along / pitch - 0.5f;
            const float phase = crossing + (float) ((kk + (warp ? 0 : 1)) % 2);
            const float over = 0.5f + 0.5f * std::cos (pi * phase);
            best = std::max (best, std::pow (profile, 0.7f) * (0.62f + 0.38f * over) * (0.85f + 0.15f * thickness));
        }
        return best;
    }
}

std::vector<uint8_t> weaveCanvas (const WeaveRecipe& r)
{
    const int s = r.size;
    const float pitch = (float) s / (float) r.threads;
    std::vector<uint8_t> pixels ((size_t) s * (size_t) s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
        {
            const float fx = (float) x + 0.5f, fy = (float) y + 0.5f;
            const float warp = threadHeight (r, fy, fx, pitch, r.seed, true);
            const float weft = threadHeight (r, fx, fy, pitch, r.seed + 101u, false);
            // Fibres run along each thread: grain stretched along its direction.
            const int fine = s / 2, coarse = std::max (1, s / 8);
            const float warpGrain = TipNoise::fractal (fx * (float) fine / (float) s, fy * (float) coarse / (float) s,
                                                       r.seed + 5u, 2, fine, coarse) - 0.5f;
            const float weftGrain = TipNoise::fractal (fx * (float) coarse / (float) s, fy * (float) fine / (float) s,
                                                       r.seed + 6u, 2, coarse, fine) - 0.5f;
            const float top = std::max (warp, weft);
            const float grain = warp >= weft ? warpGrain : weftGrain;
            const float tone = TipNoise::fractal ((float) x * 8.0f / (float) s, (float) y * 8.0f / (float) s, r.seed + 9u, 2, 8) - 0.5f;
            // Centred on mid grey: the dab renderers let paint settle by 1 - height, so a cloth of mostly
            // bright threads would leave every stroke half transparent.
            const float h = -0.25f + 0.95f * top + r.fibre * grain * (0.3f + top) + 0.06f * tone;
            pixels[(size_t) y * (size_t) s + (size_t) x] = (uint8_t) std::lround (255.0f * clamp01 (h));
        }
    return pixels;
}
