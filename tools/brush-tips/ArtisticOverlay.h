#pragma once

#include <cstdint>
#include <vector>

// The artistic-finish textures: mottled light and colour, like a glaze unevenly wiped over a painting.
// Low-frequency coloured noise around mid grey with soft warm and cool patches and a faint mottle, so
// that overlaying it shifts a painting's light and colour a little and unevenly. Tiles seamlessly.
struct OverlayRecipe
{
    int size = 512;
    uint32_t seed = 1;
    float warmth = 0.5f;     // 0 cool .. 1 warm bias of the colour patches
    float contrast = 0.5f;   // strength of the light variation
};

// Straight R, G, B, A (opaque), size x size.
std::vector<uint8_t> artisticOverlay (const OverlayRecipe& recipe);
