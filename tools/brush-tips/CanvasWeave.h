#pragma once

#include <cstdint>
#include <vector>

// A tileable grey height map of primed canvas: a plain over-under weave of warp and weft threads with
// uneven thickness (slubs), wandering threads of varying width, rounded cross-sections and fibre grain,
// under a coat of primer that fills the gaps between the threads and lies a little unevenly. Low values
// are the primer in the gaps, high ones the tops of the threads; the cloth averages a little above mid grey.
struct WeaveRecipe
{
    int size = 512;           // square, tiles seamlessly
    int threads = 32;         // threads across the tile in each direction
    float slubs = 0.25f;      // thickness variation along a thread, with occasional thick stretches
    float wander = 0.08f;     // sideways drift of a thread, in pitches
    float fibre = 0.12f;      // strength of the fibre grain
    bool regular = false;     // synthetic cloth: no slubs, wander or width variation
    uint32_t seed = 1;
    float widths = 0.1f;      // width variation from thread to thread
    float primer = 0.45f;     // how high the primer fills the gaps, as a fraction of the thread height
    float unevenness = 0.06f; // soft low-frequency rise and fall of the primed surface
    float hatch = 0.0f;       // diagonal ridges in both directions over the threads (a crosshatched cloth)
};

std::vector<uint8_t> weaveCanvas (const WeaveRecipe& recipe);

// The weaves of the pack's "Canvas" group, by item name: cotton duck, linen and the bristle styles' cloths.
struct NamedWeave
{
    const char* name;
    WeaveRecipe recipe;
};
std::vector<NamedWeave> packCanvasWeaves();

// The weaves of the pack's "Generic_Shared_Content" group, the grounds of the texture relief: impressionist,
// textured, rough, natural, linen and crosshatch.
std::vector<NamedWeave> packReliefWeaves();
