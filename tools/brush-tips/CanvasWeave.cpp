#include "CanvasWeave.h"

#include "TipNoise.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Mean and spread of the bytes: renders let paint settle by 1 - height and scale the relief by the
    // height's contrast, so every weave keeps these whatever its threads.
    constexpr double targetMean = 133.0;
    constexpr double targetSpread = 30.0;

    // Height of one thread family at (along, across): threads run along "along"; thread k sits at
    // across = (k + 0.5) pitch plus its drift, and is on top where (k + crossing) is even.
    float threadHeight (const WeaveRecipe& r, float along, float across, float pitch, uint32_t seed, bool warp)
    {
        const int n = r.threads;
        const float pi = 3.14159265f;
        float best = 0.0f;
        const int nearest = (int) std::floor (across / pitch);
        const float t = along / (float) r.size;   // 0..1 around the tile
        for (int k = nearest - 1; k <= nearest + 1; ++k)
        {
            const int kk = ((k % n) + n) % n;
            float drift = 0.0f, thickness = 1.0f;
            if (! r.regular)
            {
                const int wanderPeriod = 6;
                drift = r.wander * pitch * (TipNoise::fractal (t * wanderPeriod, (float) kk * 3.7f, seed, 3, wanderPeriod, 0) - 0.5f) * 2.0f;
                // Each thread its own width; along it a gentle swell and, now and then, a slub.
                const float width = 1.0f + r.widths * (TipNoise::hash (kk, 7, seed + 31u) - 0.5f) * 2.0f;
                const float swell = (TipNoise::fractal (t * 12.0f, (float) kk * 1.3f, seed + 11u, 2, 12, 0) - 0.5f) * 2.0f;
                const float slub = TipNoise::smoothstep (0.6f, 0.85f, TipNoise::value (t * 8.0f, (float) kk * 2.9f, seed + 17u, 8, 0));
                thickness = width * (1.0f + 0.5f * r.slubs * swell + r.slubs * slub);
            }
            const float centre = ((float) k + 0.5f) * pitch + drift;
            const float halfWidth = 0.5f * pitch * thickness;
            const float d = (across - centre) / halfWidth;
            if (std::abs (d) >= 1.0f)
                continue;
            const float profile = std::sqrt (1.0f - d * d);
            // Over where (thread + crossing) is even: a cosine rise and fall between crossings.
            const float crossing = along / pitch - 0.5f;
            const float phase = crossing + (float) ((kk + (warp ? 0 : 1)) % 2);
            const float over = 0.5f + 0.5f * std::cos (pi * phase);
            best = std::max (best, std::pow (profile, 0.7f) * (0.62f + 0.38f * over) * (0.88f + 0.12f * thickness));
        }
        return best;
    }

    // The larger of a and b with a rounded corner of the given softness: primer settling into a gap.
    float softMax (float a, float b, float softness)
    {
        return 0.5f * (a + b + std::sqrt ((a - b) * (a - b) + softness * softness));
    }

    // A box blur of the given radius, wrapping at the edges, along rows and then along columns.
    void blurWrapped (std::vector<float>& h, int s, int radius)
    {
        if (radius <= 0)
            return;
        std::vector<float> line ((size_t) s);
        const float norm = 1.0f / (float) (2 * radius + 1);
        for (int pass = 0; pass < 2; ++pass)
            for (int a = 0; a < s; ++a)
            {
                auto at = [&] (int b) -> float& {
                    const int w = ((b % s) + s) % s;
                    return pass == 0 ? h[(size_t) a * (size_t) s + (size_t) w] : h[(size_t) w * (size_t) s + (size_t) a];
                };
                float sum = 0.0f;
                for (int b = -radius; b <= radius; ++b)
                    sum += at (b);
                for (int b = 0; b < s; ++b)
                {
                    line[(size_t) b] = sum * norm;
                    sum += at (b + radius + 1) - at (b - radius);
                }
                for (int b = 0; b < s; ++b)
                    at (b) = line[(size_t) b];
            }
    }
}

std::vector<uint8_t> weaveCanvas (const WeaveRecipe& r)
{
    const int s = r.size;
    const float pitch = (float) s / (float) r.threads;
    std::vector<float> height ((size_t) s * (size_t) s);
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
            // The primer fills the gaps to a level of its own that varies a little, and hides most of
            // the grain where it lies thick.
            const float fill = r.primer * (0.9f + 0.2f * TipNoise::fractal ((float) x * 16.0f / (float) s, (float) y * 16.0f / (float) s, r.seed + 13u, 2, 16));
            float thread = top + r.fibre * grain * top;
            if (r.hatch > 0.0f)
            {
                // Two families of diagonal ridges, two thread pitches apart, repeating with the tile.
                const float hatchPitch = 2.0f * pitch, pi = 3.14159265f;
                const float rising = 0.5f + 0.5f * std::cos (2.0f * pi * (fx + fy) / hatchPitch);
                const float falling = 0.5f + 0.5f * std::cos (2.0f * pi * (fx - fy) / hatchPitch);
                thread *= 1.0f + r.hatch * (std::max (rising, falling) - 0.5f);
            }
            const float primed = softMax (thread, fill, 0.15f);
            const float tone = TipNoise::fractal ((float) x * 3.0f / (float) s, (float) y * 3.0f / (float) s, r.seed + 9u, 3, 3) - 0.5f;
            height[(size_t) y * (size_t) s + (size_t) x] = primed + 2.0f * r.unevenness * tone;
        }
    // The coat rounds off the sharp edges of the threads.
    blurWrapped (height, s, std::max (1, (int) std::lround (pitch * 0.1f)));

    double sum = 0.0, squares = 0.0;
    for (float v : height)
    {
        sum += v;
        squares += (double) v * v;
    }
    const double count = (double) height.size(), mean = sum / count;
    const double spread = std::sqrt (std::max (1e-12, squares / count - mean * mean));
    const double gain = targetSpread / spread;
    std::vector<uint8_t> pixels (height.size());
    for (size_t i = 0; i < height.size(); ++i)
        pixels[i] = (uint8_t) std::lround (std::clamp (targetMean + ((double) height[i] - mean) * gain, 0.0, 255.0));
    return pixels;
}

std::vector<NamedWeave> packCanvasWeaves()
{
    // size, threads, slubs, wander, fibre, regular, seed, widths, primer, unevenness
    return {
        { "Canvas_Large_t", { 512, 24, 0.5f, 0.3f, 0.14f, false, 21, 0.18f, 0.68f, 0.07f } },     // cotton duck
        { "Canvas_Medium_t", { 512, 40, 0.75f, 0.4f, 0.18f, false, 22, 0.3f, 0.64f, 0.05f } },     // linen
        { "Canvas_AI_2_t", { 512, 32, 0.45f, 0.3f, 0.12f, false, 23, 0.16f, 0.68f, 0.06f } },
        { "Canvas_AI_3_t", { 512, 48, 0.65f, 0.36f, 0.18f, false, 24, 0.26f, 0.64f, 0.08f } },
        { "Canvas_AI_4_t", { 256, 16, 0.45f, 0.26f, 0.12f, false, 25, 0.16f, 0.68f, 0.07f } },
        { "Canvas_AI_5_t", { 256, 24, 0.5f, 0.3f, 0.15f, false, 26, 0.2f, 0.68f, 0.07f } },
        { "Canvas_AI_6_t", { 512, 64, 0.55f, 0.32f, 0.15f, false, 27, 0.22f, 0.66f, 0.07f } },
        { "Synthetic_t_small", { 128, 16, 0.0f, 0.0f, 0.06f, true, 28, 0.0f, 0.61f, 0.03f } },
    };
}

std::vector<NamedWeave> packReliefWeaves()
{
    // size, threads, slubs, wander, fibre, regular, seed, widths, primer, unevenness, hatch
    return {
        { "Canvas_AI_1_t", { 512, 40, 0.55f, 0.34f, 0.14f, false, 31, 0.2f, 0.6f, 0.07f } },         // impressionist
        { "Canvas_AI_3_t", { 512, 48, 0.65f, 0.36f, 0.18f, false, 24, 0.26f, 0.64f, 0.08f } },       // textured
        { "Canvas_AI_5_t", { 256, 24, 0.5f, 0.3f, 0.15f, false, 26, 0.2f, 0.68f, 0.07f } },          // rough
        { "Canvas_AI_6_t", { 512, 64, 0.55f, 0.32f, 0.15f, false, 27, 0.22f, 0.66f, 0.07f } },       // natural
        { "Canvas_AI_7_t", { 512, 56, 0.8f, 0.42f, 0.2f, false, 32, 0.32f, 0.62f, 0.05f } },         // linen
        { "Canvas_AI_9_t", { 256, 32, 0.0f, 0.0f, 0.08f, true, 33, 0.0f, 0.58f, 0.03f, 0.7f } },    // crosshatch
    };
}
