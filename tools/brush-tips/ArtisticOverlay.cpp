/*
 * Fills an opaque RGBA square from three periodic noise layers: one sets broad lightness, one
 * tilts each pixel between warm and cool, and one adds a fine mottle. Each pixel depends on its
 * position and the recipe alone.
 */
#include "ArtisticOverlay.h"

#include "TipNoise.h"

#include <cmath>

std::vector<uint8_t> artisticOverlay (const OverlayRecipe& recipe)
{
    const int n = recipe.size;
    std::vector<uint8_t> rgba ((size_t) n * (size_t) n * 4);
    // Lattice periods in cells, so the texture tiles: broad light, colour patches, fine mottle.
    constexpr int lightCells = 3, colourCells = 5, mottleCells = 24;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const float u = (float) x / (float) n, v = (float) y / (float) n;
            const float light = TipNoise::fractal (u * lightCells, v * lightCells, recipe.seed, 3, lightCells);
            const float hue = TipNoise::fractal (u * colourCells, v * colourCells, recipe.seed + 17u, 2, colourCells);
            const float mottle = TipNoise::fractal (u * mottleCells, v * mottleCells, recipe.seed + 31u, 2, mottleCells);

            // At contrast 0.5, light of 1 with neutral mottle gives 0.5 + 0.275 = 0.775; contrast
            // 0 leaves just the mottle.
            const float l = 0.5f + recipe.contrast * 0.55f * (light - 0.5f) * 2.0f + 0.06f * (mottle - 0.5f);
            // Warm patches lift red and lower blue; cool ones the reverse.
            const float shift = (hue - 0.5f) * 0.26f + (recipe.warmth - 0.5f) * 0.12f;
            // Hue 1 at warmth 0.5 makes shift 0.13: red rises by 0.104, blue drops by 0.117 and
            // green barely moves.
            const float rgb[3] = { l + shift * 0.8f, l + shift * 0.15f, l - shift * 0.9f };
            uint8_t* p = rgba.data() + ((size_t) y * (size_t) n + (size_t) x) * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = (uint8_t) std::lround (255.0f * TipNoise::clamp01 (rgb[c]));
            p[3] = 255;
        }
    return rgba;
}
