/*
 * Renders a grey ramp by computing a position t for each pixel from the chosen kind, disturbing it
 * with noise and easing it into 0..255. Direction, centre and sharpness are drawn once per
 * pattern, before the pixel loop.
 */
#include "FadePatterns.h"

#include "TipNoise.h"

#include <cmath>

std::vector<uint8_t> fadePattern (const FadeRecipe& r)
{
    TipRandom random (r.seed);
    // These draws happen for every kind, even those that ignore some of them, so their order fixes
    // what a seed means.
    const float angle = random.range (0.0f, 6.2831853f);
    const float dx = std::cos (angle), dy = std::sin (angle);
    const float cx = random.range (0.25f, 0.75f), cy = random.range (0.25f, 0.75f);
    const float sharpness = random.range (0.6f, 1.6f);
    std::vector<uint8_t> pixels ((size_t) r.size * (size_t) r.size);
    for (int y = 0; y < r.size; ++y)
        for (int x = 0; x < r.size; ++x)
        {
            const float u = ((float) x + 0.5f) / (float) r.size, v = ((float) y + 0.5f) / (float) r.size;
            const float cloud = TipNoise::fractal (u * 5.0f, v * 5.0f, r.seed + 1u, 4);
            float t = 0.0f;
            switch (r.kind)
            {
                case FadeKind::linear:   t = 0.5f + ((u - 0.5f) * dx + (v - 0.5f) * dy) * sharpness + 0.35f * (cloud - 0.5f); break;
                case FadeKind::radial:   t = std::hypot (u - cx, v - cy) * 1.6f * sharpness + 0.3f * (cloud - 0.5f); break;
                case FadeKind::streaked:
                {
                    // With 1.5 cells across and 30 down, streaks are twenty times longer than
                    // thick.
                    const float streak = TipNoise::fractal (u * 1.5f, v * 30.0f, r.seed + 2u, 3);
                    t = 0.5f + (u - 0.5f) * sharpness + 0.6f * (streak - 0.5f);
                    break;
                }
                case FadeKind::cloudy:   t = 0.5f + 1.6f * (cloud - 0.5f) * sharpness; break;
            }
            // Smoothstep holds t outside 0..1 at black or white, so strong ramps end in flat
            // areas.
            pixels[(size_t) y * (size_t) r.size + (size_t) x] = (uint8_t) std::lround (255.0f * TipNoise::smoothstep (0.0f, 1.0f, t));
        }
    return pixels;
}
