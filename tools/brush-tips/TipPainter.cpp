/*
 * Turns a recipe into a coverage plane and a relief plane, by one of two routes. Bristle shapes
 * first draw a set of random bristles, then add each one column by column into float buffers as
 * Gaussian cross-sections, and finally scale and threshold the sums into the planes. The knife has
 * no bristles: each pixel is worked out directly from its distances to the outline. Both routes
 * measure the stroke as u, 0 to 1 between the margins, and take randomness from one seeded
 * generator plus noise keyed by the recipe's seed, so equal recipes give equal planes.
 */
#include "TipPainter.h"

#include "TipNoise.h"

#include <algorithm>
#include <cmath>

namespace
{
    using TipNoise::clamp01;
    using TipNoise::smoothstep;

    constexpr int margin = 6;

    // Half width of the mark across the stroke at u (0 start, 1 end), as a fraction of the half span.
    float envelope (TipShape shape, float u)
    {
        // A quarter ellipse that opens from 0 at u = 0 to full width at u = a and stays there;
        // halfway, at u = a / 2, it is already 0.87. The dab uses it a second time with 1 - u to
        // round off its far end.
        auto cap = [] (float u, float a) { return u >= a ? 1.0f : std::sqrt (std::fmax (0.0f, 1.0f - (a - u) * (a - u) / (a * a))); };
        switch (shape)
        {
            case TipShape::round:   return cap (u, 0.2f) * (1.0f - 0.35f * smoothstep (0.5f, 1.0f, u));
            case TipShape::filbert: return cap (u, 0.32f) * (1.0f - 0.55f * smoothstep (0.45f, 1.0f, u));
            case TipShape::flat:    return smoothstep (0.0f, 0.025f, u) * (1.0f + 0.05f * u);
            case TipShape::fan:     return 0.35f + 0.7f * u;
            case TipShape::knife:   return 0.85f;
            case TipShape::dab:     return cap (u, 0.3f) * cap (1.0f - u, 0.22f) * (1.0f - 0.2f * smoothstep (0.45f, 1.0f, u));
        }
        return 1.0f;
    }

    // Drawn once before any column is painted, so a bristle keeps its place, width and load along
    // the whole stroke. Its own seed drives its gaps and fine wobble, while clumpSeed is shared by
    // neighbours so that they sway together.
    struct Bristle
    {
        float across;    // -1..1
        float sigma;     // pixels
        float load;
        float start;     // u where it touches down
        float dryEnd;    // u where it has run dry
        float breakFrequency;
        uint32_t seed;
        uint32_t clumpSeed;
    };

    void paintBristles (const TipRecipe& r, TipPlanes& planes, TipRandom& random)
    {
        const int w = planes.width, h = planes.height;
        // The bend and the wobble of the bristles must stay inside the tip's box.
        const float halfSpan = (float) (h - 2 * margin) * 0.5f / (1.0f + std::abs (r.bend) + 0.08f);
        const float cy = (float) h * 0.5f;
        const float length = (float) (w - 2 * margin);

        int count = 0;
        float sigmaScale = 1.0f;
        switch (r.shape)
        {
            case TipShape::round:   count = 60; break;
            case TipShape::filbert: count = 75; break;
            case TipShape::flat:    count = 95; break;
            case TipShape::fan:     count = 26; sigmaScale = 0.7f; break;
            case TipShape::knife:   break;
            case TipShape::dab:     count = 70; sigmaScale = 1.35f; break;
        }
        // Count grows with the square root of the height: a tip four times as tall gets twice the
        // bristles, each twice as wide. The default 96-pixel flat tip has a half span of 38.9,
        // giving 91 bristles in 13 clumps. The height must exceed both margins, or the root has no
        // valid value.
        count = std::max (8, (int) ((float) count * std::sqrt (halfSpan / 42.0f)));
        const int clumps = std::max (3, count / 7);

        std::vector<Bristle> bristles ((size_t) count);
        const float spacing = 2.0f / (float) count * halfSpan;
        for (int i = 0; i < count; ++i)
        {
            auto& b = bristles[(size_t) i];
            // Each bristle is jittered inside the middle 80% of its own slot, so bristles stay in
            // order across the brush and two never coincide.
            b.across = -1.0f + 2.0f * ((float) i + random.range (0.1f, 0.9f)) / (float) count;
            b.sigma = spacing * random.range (0.55f, 1.25f) * sigmaScale;
            // Loading varies from clump to clump and bristle to bristle.
            const int clump = i * clumps / count;
            const float clumpLoad = 0.75f + 0.25f * TipNoise::hash (clump, 7, r.seed);
            b.load = r.load * clumpLoad * random.range (0.35f, 1.0f);
            // 0 at the centre of the brush and 1 at its sides, along a circle: across = 0.6 gives
            // 0.2. It delays the outer bristles' landing and brings forward their drying.
            const float edge = 1.0f - std::sqrt (std::fmax (0.0f, 1.0f - b.across * b.across));
            // Clumps touch down a little apart, so even a flat brush starts with an uneven edge.
            const float clumpStart = 0.03f * TipNoise::hash (clump, 3, r.seed);
            b.start = clumpStart + random.range (0.0f, 0.03f) + (r.shape == TipShape::flat ? 0.0f : 0.12f * edge);
            // Outer bristles and unlucky ones run dry first.
            b.dryEnd = 1.02f - r.dryness * random.range (0.05f, 0.55f) - 0.12f * edge * r.dryness;
            b.breakFrequency = random.range (10.0f, 28.0f);
            b.seed = (uint32_t) random.nextBits();
            b.clumpSeed = r.seed * 31u + (uint32_t) clump;
        }

        const size_t n = (size_t) w * (size_t) h;
        std::vector<float> density (n, 0.0f), ridges (n, 0.0f);
        for (int x = margin; x < w - margin; ++x)
        {
            const float u = (float) (x - margin) / length;
            const float widthNoise = 1.0f + 0.08f * (TipNoise::value (u * 5.0f, 0.5f, r.seed + 3u) - 0.5f);
            // A parabola that is zero at both ends and reaches the full bend at u = 0.5; at u =
            // 0.25 it is three quarters of it.
            const float bendOffset = r.bend * (1.0f - 4.0f * (u - 0.5f) * (u - 0.5f)) * halfSpan;
            const float hw = envelope (r.shape, u) * widthNoise;
            const float pressure = 0.85f + 0.3f * TipNoise::value (u * 3.0f, 1.5f, r.seed + 9u);
            for (const auto& b : bristles)
            {
                const float touch = smoothstep (b.start, b.start + 0.05f, u);
                if (touch <= 0.0f)
                    continue;
                // The constant 0.08 keeps the fade from collapsing to zero length when dryness is
                // 0; at dryness 0.5 it spans 0.23 of the stroke.
                const float dry = smoothstep (b.dryEnd - 0.3f * r.dryness - 0.08f, b.dryEnd, u);
                const float breakup = TipNoise::fractal (u * b.breakFrequency, 0.5f, b.seed, 2);
                // Lightly loaded bristles skip here and there along the whole stroke.
                const float starve = 0.35f * (1.0f - b.load / std::fmax (r.load, 0.01f));
                // The noise has to beat a threshold that rises as the bristle dries, so gaps widen
                // gradually into broken streaks. Once dry reaches 1 the argument stays below
                // -0.05, and less than a tenth of the paint survives.
                const float survive = smoothstep (-0.08f, 0.08f, breakup - dry * 1.05f - starve);
                const float amplitude = b.load * touch * survive * (1.0f - 0.35f * dry) * pressure;
                if (amplitude <= 0.001f)
                    continue;
                const float wobble = 0.05f * (TipNoise::value (u * 4.0f, 0.0f, b.clumpSeed) - 0.5f)
                                   + 0.015f * (TipNoise::value (u * 9.0f, 2.0f, b.seed) - 0.5f);
                const float centre = cy + bendOffset + (b.across * hw + wobble) * halfSpan;
                const float reach = 3.0f * b.sigma;
                // Three sigmas out the Gaussian has dropped to about 1%, so the rest is cut off.
                // The clamps also keep the buffer index in range when a bristle strays beyond the
                // margin; if nothing is left, the loop does not run.
                const int y0 = std::max (margin, (int) std::floor (centre - reach));
                const int y1 = std::min (h - margin - 1, (int) std::ceil (centre + reach));
                const float inv = 1.0f / (2.0f * b.sigma * b.sigma);
                // Ridges have 0.3 times the variance, about 0.55 times the width. Neighbouring
                // bristles can therefore merge in coverage while grooves still show between them
                // in the relief.
                const float invNarrow = inv / 0.3f;
                for (int y = y0; y <= y1; ++y)
                {
                    const float d = (float) y - centre;
                    const size_t i = (size_t) y * (size_t) w + (size_t) x;
                    density[i] += amplitude * std::exp (-d * d * inv);
                    ridges[i] += amplitude * std::exp (-d * d * invNarrow);
                }
            }
        }

        // Normalise by the well-loaded body of the mark, so every tip reaches full coverage inside.
        std::vector<float> sorted;
        for (float d : density)
            if (d > 0.01f)
                sorted.push_back (d);
        // With load 0 no bristle leaves paint; the planes then stay zero as paintTip filled them,
        // and the percentile below is not taken from an empty list.
        if (sorted.empty())
            return;
        // Takes the 80th percentile rather than the maximum, so a few spots where bristles pile up
        // do not dim the whole mark. The kept values exceed 0.01, which bounds the gain below 100.
        std::nth_element (sorted.begin(), sorted.begin() + (long) (sorted.size() * 8 / 10), sorted.end());
        const float gain = 1.0f / sorted[sorted.size() * 8 / 10];

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t i = (size_t) y * (size_t) w + (size_t) x;
                const float u = clamp01 ((float) (x - margin) / length);
                const float grain = TipNoise::fractal ((float) x * 0.35f, (float) y * 0.35f, r.seed + 17u, 2) - 0.5f;
                const float d = density[i] * gain;
                // Grain shifts the density by at most 0.11. Bare pixels thus stay under 0.16 and
                // get no coverage, while anything above 0.73 is fully covered; only the thin parts
                // between turn ragged.
                planes.coverage[i] = smoothstep (0.16f, 0.62f, d + 0.22f * grain);
                const float ridge = ridges[i] * gain;
                // Grooves between bristles, paint piled where the brush touched down, thinner towards the end.
                const float pile = 0.22f * (1.0f - smoothstep (0.0f, 0.14f, u));
                // Written for bare pixels too, where it is not zero, so relief means paint only
                // where coverage does. The terms add up to between 0.14 and 0.98.
                planes.relief[i] = clamp01 (0.3f + 0.42f * clamp01 (ridge * 0.8f) + pile - 0.12f * u + 0.08f * grain);
            }
    }

    void paintKnife (const TipRecipe& r, TipPlanes& planes, TipRandom& random)
    {
        const int w = planes.width, h = planes.height;
        const float halfSpan = (float) (h - 2 * margin) * 0.5f;
        const float cy = (float) h * 0.5f;
        const float length = (float) (w - 2 * margin);
        const float skew = random.range (-0.25f, 0.25f);
        const float endLine = random.range (0.82f, 0.95f);
        float dragLines[5];
        for (float& line : dragLines)
            line = random.range (-0.8f, 0.8f);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t i = (size_t) y * (size_t) w + (size_t) x;
                // Left unclamped on purpose of the tests below: it goes negative before the
                // margin, which makes the start distance negative and closes the mark there.
                const float u = (float) (x - margin) / length;
                const float bendOffset = r.bend * (1.0f - 4.0f * (u - 0.5f) * (u - 0.5f));
                const float v = ((float) y - cy) / halfSpan - bendOffset + skew * (u - 0.5f);
                // The two sides read different noise rows, so the upper and lower edges wander
                // independently, each by up to 0.02 of the half span.
                const float edge = 0.85f + 0.04f * (TipNoise::fractal (u * 14.0f, v > 0 ? 1.0f : 5.0f, r.seed, 3) - 0.5f);
                const float side = edge - std::abs (v);
                const float start = u - (0.02f + 0.06f * std::abs (v) + 0.03f * TipNoise::value (v * 6.0f, 2.0f, r.seed + 1u));
                const float end = endLine + 0.1f * (TipNoise::fractal (v * 5.0f, 3.0f, r.seed + 2u, 3) - 0.5f) - u;
                // side, start and end are positive inside the mark. Multiplying the three steps
                // means that being clearly outside any one edge is enough to remove the paint.
                float cover = smoothstep (-0.01f, 0.02f, side) * smoothstep (-0.005f, 0.01f, start) * smoothstep (-0.01f, 0.02f, end);
                // The knife skips over the canvas as the paint thins: holes open towards the end.
                const float thin = smoothstep (0.45f, 1.0f, u / endLine) * (0.35f + 0.65f * r.dryness);
                const float holes = TipNoise::fractal ((float) x / 16.0f, (float) y / 3.5f, r.seed + 5u, 3);
                // The threshold climbs with thin. With dryness 0.5 it ends at 0.675 * 0.75 =
                // 0.506: noise below 0.456 leaves a hole and noise above 0.566 keeps the paint
                // whole.
                cover *= smoothstep (thin * 0.75f - 0.05f, thin * 0.75f + 0.06f, holes);
                planes.coverage[i] = clamp01 (cover * (0.9f + 0.1f * r.load));

                // A flat plateau with paint squeezed into ridges along both edges and at the end.
                float relief = 0.42f + 0.12f * (TipNoise::fractal ((float) x / 30.0f, (float) y / 30.0f, r.seed + 7u, 3) - 0.5f);
                // Squaring the distance puts the crest exactly on the outline, falling off over
                // about 0.06 of the half span to either side.
                relief += 0.3f * std::exp (-side * side / 0.004f);
                relief += 0.25f * std::exp (-end * end / 0.0015f);
                // Nicks in the blade drag faint grooves that fade out along the stroke.
                for (float line : dragLines)
                {
                    const float wander = line + 0.03f * (TipNoise::value (u * 3.0f, line * 10.0f, r.seed + 8u) - 0.5f);
                    relief -= 0.06f * (1.0f - u) * std::exp (-(v - wander) * (v - wander) / 0.0004f);
                }
                planes.relief[i] = clamp01 (relief);
            }
    }
}

TipPlanes paintTip (const TipRecipe& recipe)
{
    TipPlanes planes;
    planes.width = recipe.width;
    planes.height = recipe.height;
    planes.coverage.assign ((size_t) recipe.width * (size_t) recipe.height, 0.0f);
    planes.relief.assign (planes.coverage.size(), 0.0f);
    // The sole generator for the tip. The painters draw from it in a fixed order, so an extra draw
    // would alter every value drawn after it for existing seeds.
    TipRandom random (recipe.seed);
    if (recipe.shape == TipShape::knife)
        paintKnife (recipe, planes, random);
    else
        paintBristles (recipe, planes, random);
    return planes;
}
