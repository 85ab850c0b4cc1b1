#include "KnifeTips.h"

#include <algorithm>
#include <cmath>

MarkPlanes paintKnifeMark (int size, TipRandom& random)
{
    const uint32_t seed = (uint32_t) random.nextBits();
    const int w = (size + 3) / 4 * 4;
    // A broad blade: the plane is more than half as wide as it is long.
    const int h = ((int) ((float) size * random.range (0.52f, 0.64f)) + 3) / 4 * 4;
    MarkPlanes m (w, h);
    const float margin = 3.0f;
    // The blade lands along a slanted edge and is dragged right; top and bottom edges run nearly straight.
    const float slantIn = random.range (-0.12f, 0.12f) * (float) h;
    const float slantOut = random.range (-0.15f, 0.15f) * (float) h;
    const float taper = random.range (0.0f, 0.08f);        // the plane narrows a little towards the end
    const float ridgeWidth = random.range (0.035f, 0.05f) * (float) w;
    const float skipAmount = random.range (0.1f, 0.3f);
    const float fold = random.range (0.45f, 0.7f);         // how much of the second paint the ridge turns up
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
            // Skips: a few thin streaks along the stroke where the blade rode over the weave, towards the end.
            const float streak = TipNoise::fractal (fx * 0.012f, fy * 0.06f, seed + 3u, 3);
            const float from = 0.8f - 0.1f * skipAmount * u;
            const float lifted = TipNoise::smoothstep (from, from + 0.03f, streak) * TipNoise::smoothstep (0.45f, 0.85f, u);
            cover *= 1.0f - lifted;
            const size_t i = m.at (x, y);
            m.coverage[i] = cover;
            if (cover <= 0.0f)
                continue;
            // The pressed plane is level up to its cut edges: a lip along them would light every mark's
            // outline and leave no plane even on a small dab.
            const float plane = 0.05f * (float) h;
            // The ridge rises towards the trailing edge and stands there: one face, turned back along the plane.
            const float piled = TipNoise::smoothstep (endX - 2.2f * ridgeWidth, endX - 0.2f * ridgeWidth, fx);
            const float ridge = 0.6f * (float) h * piled * (0.75f + 0.5f * TipNoise::fractal (fy * 0.07f, 5.0f, seed + 4u, 2));
            // Knife paint stands high: the relief is raised tenfold so its ridge still lights on a small dab.
            m.relief[i] = 10.0f * (plane + ridge);
            // One paint over the plane; the ridge turns up the second paint the blade pushed ahead of it.
            const float turned = TipNoise::smoothstep (0.3f, 0.7f, piled * (0.6f + 0.8f * TipNoise::value (fy * 0.05f, 7.0f, seed + 6u)));
            m.mix[i] = 1.0f - fold * turned;
        }
    return m;
}

MarkPlanes paintFlatStroke (int size, TipRandom& random)
{
    const uint32_t seed = (uint32_t) random.nextBits();
    const int w = (size + 3) / 4 * 4;
    const int h = ((int) ((float) size * random.range (0.46f, 0.56f)) + 3) / 4 * 4;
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
