#pragma once

#include <cstdint>
#include <vector>

// A tileable grey height map of woven canvas: plain over-under weave of warp and weft threads with
// uneven thickness (slubs), wandering threads, rounded cross-sections and fibre grain. 0 deep gaps,
// 255 the tops of the threads; the cloth averages about mid grey.
struct WeaveRecipe
{
    int size = 512;          // square, tiles seamlessly
    int threads = 32;        // threads across the tile in each direction
    float slubs = 0.25f;     // thickness variation along a thread
    float wander = 0.08f;    // sideways drift of a thread, in pitches
    float fibre = 0.12f;     // strength of the fibre grain
    bool regular = false;    // synthetic cloth: no slubs or wander
    uint32_t seed = 1;
};

std::vector<uint8_t> weaveCanvas (const WeaveRecipe& recipe);
