/*
 * Builds a tileable grey texture of worn paint in two stages. The recipe's kind picks one or two
 * generators that write wear into a shared float field, then a final pass darkens a mottled coat
 * by that wear and rounds it to bytes. Generators keep the larger of the stored and the new wear,
 * so overlapping marks do not add up and a second generator cannot erase the first. Seamless edges
 * depend on periodic noise and on the field wrapping its coordinates.
 */
#include "AbrasionTextures.h"

#include "TipNoise.h"

#include <algorithm>
#include <cmath>

namespace
{
    using TipNoise::clamp01;
    using TipNoise::fractal;
    using TipNoise::smoothstep;

    constexpr float pi = 3.14159265f;

    // A square field of floats that wraps at its edges.
    struct Field
    {
        int size;
        std::vector<float> v;
        explicit Field (int s) : size (s), v ((size_t) s * (size_t) s, 0.0f) {}
        float& at (int x, int y)
        {
            // The remainder keeps the sign of the coordinate, so a negative one needs size added
            // below: with size 512, -3 stays -3 here and then becomes 509.
            x %= size; y %= size;
            return v[(size_t) (y < 0 ? y + size : y) * (size_t) size + (size_t) (x < 0 ? x + size : x)];
        }
    };

    // Periodic noise over the tile: cells lattice cells across it (the tile's size in x and y).
    float tileNoise (int x, int y, int size, int cellsX, int cellsY, uint32_t seed, int octaves, float warp = 0.0f)
    {
        float u = (float) x / (float) size, v = (float) y / (float) size;
        if (warp > 0.0f)
        {
            // Domain warp by periodic noise keeps the tile seamless and bends the shapes organically.
            const float wx = fractal (u * 3.0f, v * 3.0f, seed + 7001u, 3, 3) - 0.5f;
            const float wy = fractal (u * 3.0f, v * 3.0f, seed + 7919u, 3, 3) - 0.5f;
            // A noise value of 1 gives wx = 0.5, so a warp of 0.35 moves the sample by 0.175 of
            // the tile.
            u += wx * warp;
            v += wy * warp;
        }
        // The cell counts go in as scale and again as period, so the noise repeats just where u or
        // v has advanced by 1. A period that differs from the scale would leave a seam.
        return fractal (u * (float) cellsX, v * (float) cellsY, seed, octaves, cellsX, cellsY);
    }

    // Wear 0..1 in rounded patches: a soft rim that rises to the bare centre, frayed by fine grain.
    float patchWear (float field, float grain, float edge)
    {
        // Grain of 0.5 changes nothing and grain of 1 adds 0.045, nearly the width of the 0.05
        // rim, which is what frays the outline.
        const float f = field + (grain - 0.5f) * 0.09f;
        // The first factor is the rim, complete at edge + 0.05, where wear is a little over 0.55.
        // The second lifts it to 1 at edge + 0.2, so a higher edge gives smaller and shallower
        // patches.
        return smoothstep (edge, edge + 0.05f, f) * (0.55f + 0.45f * smoothstep (edge + 0.02f, edge + 0.2f, f));
    }

    void blotches (Field& wear, uint32_t seed, int cells, float edge)
    {
        const int n = wear.size;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                const float field = tileNoise (x, y, n, cells, cells, seed, 5, 0.35f);
                const float grain = tileNoise (x, y, n, 48, 48, seed + 31u, 2);
                wear.at (x, y) = std::max (wear.at (x, y), patchWear (field, grain, edge));
            }
    }

    // Curved strokes of a rag or a hand: soft discs along a gentle arc, thinning at both ends and broken
    // where the pressure let go. Dominant direction angle, spread around it.
    void scuffs (Field& wear, uint32_t seed, int count, float angle, float spread, float depth)
    {
        TipRandom random (seed);
        const int n = wear.size;
        for (int s = 0; s < count; ++s)
        {
            // All strokes share one random sequence, so adding, removing or reordering a draw
            // changes every later stroke of the same seed.
            const float cx = random.range (0.0f, (float) n), cy = random.range (0.0f, (float) n);
            const float a = angle + random.range (-spread, spread);
            const float length = random.range (0.05f, 0.25f) * (float) n;
            const float radius = random.range (1.2f, 4.5f);
            const float bend = random.range (-0.6f, 0.6f);
            const float strength = depth * random.range (0.55f, 1.0f);
            const uint32_t breakSeed = (uint32_t) random.nextBits();
            // About one disc per pixel of length, so neighbours overlap into a stroke. The minimum
            // of 2 also keeps the division by steps valid when a tiny tile gives a length below 1.
            const int steps = std::max (2, (int) length);
            for (int i = 0; i <= steps; ++i)
            {
                const float t = (float) i / (float) steps;
                // The arc is a parabola through (cx, cy) at t = 0.5. With bend 0.6 and length 100,
                // both ends lie 0.6 * 0.25 * 100 = 15 pixels to the side.
                const float along = (t - 0.5f) * length, across = bend * (t - 0.5f) * (t - 0.5f) * length;
                const float px = cx + along * std::cos (a) - across * std::sin (a);
                const float py = cy + along * std::sin (a) + across * std::cos (a);
                const float taper = std::pow (std::sin (pi * t), 0.6f);
                // The noise runs through six cells along the stroke; where it falls to 0.25 or
                // below, pressure is 0 and the stroke breaks.
                const float pressure = smoothstep (0.25f, 0.6f, TipNoise::value (t * 6.0f, 0.5f, breakSeed));
                const float r = radius * (0.5f + 0.5f * taper);
                const float peak = strength * taper * pressure;
                if (peak <= 0.01f)
                    continue;
                const int reach = (int) std::ceil (r) + 1;
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx)
                    {
                        const int ix = (int) std::floor (px) + dx, iy = (int) std::floor (py) + dy;
                        // Distance is taken from the unwrapped pixel centre, so a disc crossing
                        // the tile's edge keeps its shape; wrapping happens later, in at().
                        const float d = std::hypot ((float) ix + 0.5f - px, (float) iy + 0.5f - py) / r;
                        if (d >= 1.0f)
                            continue;
                        float& w = wear.at (ix, iy);
                        w = std::max (w, peak * (1.0f - d * d));
                    }
            }
        }
    }

    // Paint rubbed thin along one axis: noise stretched along it, gathered into a few worn bands.
    void streaks (Field& wear, uint32_t seed, bool across)
    {
        const int n = wear.size;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                // The noise is always stretched along u, with 3 cells against 22 along v, about
                // 171 by 23 pixels at size 512. Swapping the axes turns the streaks, and the
                // square tile keeps both directions seamless.
                const int u = across ? x : y, v = across ? y : x;
                const float fine = tileNoise (u, v, n, 3, 22, seed, 4, 0.12f);
                const float bands = tileNoise (u, v, n, 2, 5, seed + 101u, 3, 0.25f);
                const float grain = tileNoise (u, v, n, 16, 96, seed + 202u, 2);
                // With all three noises at 0.5 this is 0.55, just under the 0.58 where wear
                // begins, so average areas keep their paint.
                const float f = 0.6f * fine + 0.5f * bands + (grain - 0.5f) * 0.08f;
                // Rubbed, not bared: streaks thin the paint less deeply than the blotches.
                const float w = 0.75f * smoothstep (0.58f, 0.74f, f) * (0.5f + 0.5f * smoothstep (0.64f, 0.84f, f));
                wear.at (x, y) = std::max (wear.at (x, y), w);
            }
    }

    // Small flakes with sharp, irregular edges, gathered in a few clusters.
    void chips (Field& wear, uint32_t seed, int clusters, int perCluster)
    {
        TipRandom random (seed);
        const int n = wear.size;
        for (int c = 0; c < clusters; ++c)
        {
            const float ccx = random.range (0.0f, (float) n), ccy = random.range (0.0f, (float) n);
            const float spread = random.range (0.03f, 0.09f) * (float) n;
            for (int k = 0; k < perCluster; ++k)
            {
                // Roughly normal scatter from three uniform draws.
                const float ox = (random.next() + random.next() + random.next() - 1.5f) * spread;
                const float oy = (random.next() + random.next() + random.next() - 1.5f) * spread;
                const float cx = ccx + ox, cy = ccy + oy;
                // The power favours small flakes: a draw of 0.5 gives about 3.1 pixels, while 1
                // gives the full 10.5.
                const float size = 1.5f + 9.0f * std::pow (random.next(), 2.5f);
                const float depth = random.range (0.75f, 1.0f);
                const uint32_t shapeSeed = (uint32_t) random.nextBits();
                // The outline below reaches at most size * 1.35 for noise up to 1, so this box
                // holds it with room for the soft edge. Raising the outline's factors without this
                // one would cut flakes off square.
                const int reach = (int) std::ceil (size * 1.4f) + 1;
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx)
                    {
                        // Offset from the flake's true centre to the pixel's centre: for cx = 10.3
                        // and dx = 0 it is 0.5 - 0.3 = 0.2.
                        const float fx = (float) dx + 0.5f - (cx - std::floor (cx));
                        const float fy = (float) dy + 0.5f - (cy - std::floor (cy));
                        const float theta = std::atan2 (fy, fx) / (2.0f * pi) + 0.5f;
                        // Theta runs 0..1 around the flake and the noise has period 7, so the
                        // outline meets itself where the angle wraps.
                        const float outline = size * (0.55f + 0.8f * TipNoise::value (theta * 7.0f, 0.5f, shapeSeed, 7));
                        // Coverage is 0.5 on the outline and fades over one pixel, which smooths
                        // the edge.
                        const float coverage = clamp01 (outline - std::hypot (fx, fy) + 0.5f);
                        if (coverage <= 0.0f)
                            continue;
                        float& w = wear.at ((int) std::floor (cx) + dx, (int) std::floor (cy) + dy);
                        w = std::max (w, depth * coverage);
                    }
            }
        }
    }

    void cloudy (Field& wear, uint32_t seed)
    {
        const int n = wear.size;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                const float field = tileNoise (x, y, n, 3, 3, seed, 6, 0.5f);
                const float grain = tileNoise (x, y, n, 64, 64, seed + 17u, 2);
                // The wide ramp, 0.45 long against the 0.05 rim of a blotch, gives soft
                // transitions without a distinct edge.
                const float w = smoothstep (0.45f, 0.9f, field + (grain - 0.5f) * 0.12f);
                wear.at (x, y) = std::max (wear.at (x, y), 0.85f * w);
            }
    }
}

std::vector<uint8_t> abrasionTexture (const AbrasionRecipe& recipe)
{
    // A size below 8 is raised to 8, so the result then holds 64 bytes and its side is not
    // recipe.size.
    const int n = std::max (8, recipe.size);
    const uint32_t seed = recipe.seed;
    Field wear (n);
    // Where two generators run, the second gets an offset seed for a pattern of its own. A kind
    // without a case would leave the wear at 0 and yield the plain coat.
    switch (recipe.kind)
    {
        case AbrasionKind::blotches:      blotches (wear, seed, 4, 0.6f); break;
        case AbrasionKind::flecks:        blotches (wear, seed, 10, 0.64f); chips (wear, seed + 1u, 4, 40); break;
        case AbrasionKind::scuffs:        scuffs (wear, seed, 90, 0.15f, 0.5f, 0.9f); break;
        case AbrasionKind::streaksAcross: streaks (wear, seed, true); break;
        case AbrasionKind::streaksDown:   streaks (wear, seed, false); break;
        case AbrasionKind::chips:         chips (wear, seed, 9, 70); break;
        case AbrasionKind::mixed:         blotches (wear, seed, 5, 0.63f); scuffs (wear, seed + 3u, 40, -0.6f, 0.4f, 0.8f); break;
        case AbrasionKind::cloudy:        cloudy (wear, seed); break;
    }
    // The intact coat: light, faintly mottled; wear darkens it towards the bare ground.
    std::vector<uint8_t> grey ((size_t) n * (size_t) n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const float mottle = tileNoise (x, y, n, 6, 6, seed + 55u, 4);
            const float coat = 0.86f + 0.14f * mottle;
            // Full wear leaves 0.16 of the coat. With mottle 0.5 the coat is 0.93, so intact paint
            // becomes 237 and bare ground 38.
            const float value = coat * (1.0f - 0.84f * clamp01 (wear.at (x, y)));
            grey[(size_t) y * (size_t) n + (size_t) x] = (uint8_t) std::lround (clamp01 (value) * 255.0f);
        }
    return grey;
}

std::vector<NamedAbrasion> packAbrasionTextures()
{
    return { { "Abrasion_1", { AbrasionKind::blotches, 512, 1501 } },
             { "Abrasion_2", { AbrasionKind::scuffs, 512, 1502 } },
             { "Abrasion_3", { AbrasionKind::streaksAcross, 512, 1503 } },
             { "Abrasion_4", { AbrasionKind::flecks, 512, 1504 } },
             { "Abrasion_5", { AbrasionKind::chips, 512, 1505 } },
             { "Abrasion_6", { AbrasionKind::streaksDown, 512, 1506 } },
             { "Abrasion_7", { AbrasionKind::mixed, 512, 1507 } },
             { "Abrasion_8", { AbrasionKind::cloudy, 512, 1508 } } };
}
