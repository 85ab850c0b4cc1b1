#include "KnifeTips.h"

#include <algorithm>
#include <cmath>

MarkPlanes paintKnifeMark (int size, TipRandom& random)
{
    const uint32_t seed = (uint32_t) random.nextBits();
    const int w = (size + 3) / 4 * 4;
    const int h = ((int) ((float) size * random.range (0.42f, 0.55f)) + 3) / 4 * 4;
    MarkPlanes m (w, h);
    const float margin = 3.0f;
    // The blade lands along a slanted edge and is dragged right; top and bottom edges run nearly straight.
    const float slantIn = random.range (-0.12f, 0.12f) * (float) h;
    const float slantOut = random.range (-0.15f, 0.15f) * (float) h;
    const float taper = random.range (0.0f, 0.08f);        // the plane narrows a little towards the end
    const float ridgeWidth = random.range (0.08f, 0.12f) * (float) w;
    const float skipAmount = random.range (0.1f, 0.3f);
    const float length = (float) w - 2.0f * margin;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float fy = (float) y + 0.5f, fx = (float) x + 0.5f;
            const float v = fy / (float) h - 0.5f;                          // -0.5 .. 0.5 across
            const float startX = margin + slantIn * v + 2.0f * (TipNoise::value (fy * 0.08f, 0.0f, seed) - 0.5f);
            const float endX = margin + length + slantOut * v - 6.0f * TipNoise::fractal (fy * 0.06f, 1.0f, seed + 1u, 2);
            const float u = (fx - startX) / std::max (1.0f, endX - startX);  // 0 .. 1 along
            const float half = 0.5f * (float) h - margin - taper * u * 0.5f * (float) h
                             + 1.2f * (TipNoise::value (fx * 0.05f, 3.0f, seed + 2u) - 0.5f);
            const float dy = std::abs (fy - 0.5f * (float) h);
            // Crisp outline: distance to the nearest edge in pixels.
            const float edge = std::min ({ fx - startX, endX - fx, half - dy });
            float cover = TipNoise::smoothstep (-0.6f, 0.8f, edge);
            if (cover <= 0.0f)
                continue;
            // Skips: thin streaks along the stroke where the blade rode over the weave, more towards the end.
            const float streak = TipNoise::fractal (fx * 0.012f, fy * 0.06f, seed + 3u, 3);
            const float from = 0.77f - 0.1f * skipAmount * u;
            const float lifted = TipNoise::smoothstep (from, from + 0.03f, streak) * TipNoise::smoothstep (0.3f, 0.75f, u);
            cover *= 1.0f - lifted;
            const size_t i = m.at (x, y);
            m.coverage[i] = cover;
            if (cover <= 0.0f)
                continue;
            const float inside = std::max (0.0f, edge);
            const float plane = 0.05f * (float) h;
            // A thin lifted lip along the sides where the blade's edge cut the paint.
            const float lipAt = 0.05f * (float) h;
            const float lip = 0.02f * (float) h * std::exp (-std::pow ((inside - 0.5f * lipAt) / (0.4f * lipAt), 2.0f))
                            * (dy > half - 6.0f ? 1.0f : 0.4f);
            const float ridgeAt = endX - 0.6f * ridgeWidth - fx;
            const float ridge = 0.6f * (float) h * std::exp (-std::pow (ridgeAt / ridgeWidth, 2.0f))
                              * (0.75f + 0.5f * TipNoise::fractal (fy * 0.07f, 5.0f, seed + 4u, 2));
            const float drag = 0.0015f * (float) h * (TipNoise::fractal (fx * 0.006f, fy * 0.05f, seed + 5u, 2) - 0.5f);
            // Knife paint stands high: the relief is raised tenfold so its lip and ridge still light on a small dab.
            m.relief[i] = 10.0f * (plane + lip + ridge + drag);
            // Two paints dragged into long streaks, folded over near the ridge.
            const float mix = TipNoise::fractal (fx * 0.005f + 0.3f * u, fy * 0.035f, seed + 6u, 3);
            m.mix[i] = TipNoise::smoothstep (0.35f, 0.65f, mix + 0.25f * std::exp (-std::pow (ridgeAt / ridgeWidth, 2.0f)) - 0.1f);
        }
    return m;
}

MarkPlanes paintFlatStroke (int size, TipRandom& random)
{
    const uint32_t seed = (uint32_t) random.nextBits();
    const int w = (size + 3) / 4 * 4;
    const int h = ((int) ((float) size * random.range (0.34f, 0.45f)) + 3) / 4 * 4;
    MarkPlanes m (w, h);
    const float margin = 3.0f;
    const float length = (float) w - 2.0f * margin;
    const float bristles = (float) h / random.range (10.0f, 16.0f);   // one ridge every 10 to 16 pixels
    const float dryFrom = random.range (0.55f, 0.75f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float fx = (float) x + 0.5f, fy = (float) y + 0.5f;
            const float u = (fx - margin) / length;
            const float dy = std::abs (fy - 0.5f * (float) h);
            const float half = 0.5f * (float) h - margin;
            // Straight sides, square ends with slightly rounded corners.
            const float corner = 4.0f;
            const float ex = std::min (fx - margin, margin + length - fx), ey = half - dy;
            const float edge = ex < corner && ey < corner ? corner - std::hypot (corner - ex, corner - ey) : std::min (ex, ey);
            float cover = TipNoise::smoothstep (-0.7f, 0.9f, edge);
            if (cover <= 0.0f)
                continue;
            // Bristle tracks: each row of bristles carries its own load, so the end breaks into streaks.
            const float track = TipNoise::fractal (fx * 0.004f, fy * 0.12f, seed + 1u, 3);
            const float dry = TipNoise::smoothstep (dryFrom, 1.0f, u + 0.35f * (track - 0.5f));
            cover *= 1.0f - TipNoise::smoothstep (0.35f, 0.6f, dry + 0.5f * (0.5f - track));
            const size_t i = m.at (x, y);
            m.coverage[i] = cover;
            if (cover <= 0.0f)
                continue;
            const float across = fy / (float) h * bristles * 6.2831853f;
            const float ridges = 0.5f + 0.5f * std::sin (across + 2.0f * TipNoise::value (fx * 0.02f, fy * 0.2f, seed + 2u));
            const float load = 1.0f - 0.55f * u;
            const float sides = 0.6f * std::exp (-std::pow ((std::max (0.0f, edge) - 2.0f) / 2.5f, 2.0f));
            const float start = 0.5f * std::exp (-std::pow ((fx - margin - 8.0f) / 6.0f, 2.0f));
            m.relief[i] = 0.07f * (float) h * (load * (0.8f + 0.12f * ridges + 0.15f * (track - 0.5f)) + sides + start);
            m.mix[i] = TipNoise::clamp01 (0.7f + 1.3f * (TipNoise::fractal (fx * 0.006f, fy * 0.05f, seed + 3u, 3) - 0.5f) - 0.15f * u);
        }
    return m;
}
