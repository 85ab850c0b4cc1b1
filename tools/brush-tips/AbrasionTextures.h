#pragma once

#include <cstdint>
#include <vector>

// Tileable grey textures of worn paint, 0..255: a light, faintly mottled coat (high values) broken by
// darker wear (low values), deepest where the paint is worn through. Each kind is one way paint wears:
// rounded blotches with frayed edges, chipped flakes, curved scuffs, rubbed streaks along one direction,
// thin cloudy wear, or a mix of them.
enum class AbrasionKind { blotches, flecks, scuffs, streaksAcross, streaksDown, chips, mixed, cloudy };

struct AbrasionRecipe
{
    AbrasionKind kind = AbrasionKind::blotches;
    int size = 512;       // square, tiles seamlessly
    uint32_t seed = 1;
};

// One grey plane of recipe.size x recipe.size.
std::vector<uint8_t> abrasionTexture (const AbrasionRecipe& recipe);

// The textures of the pack's "Abrasion" group, by item name.
struct NamedAbrasion
{
    const char* name;
    AbrasionRecipe recipe;
};
std::vector<NamedAbrasion> packAbrasionTextures();
