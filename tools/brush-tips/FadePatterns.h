#pragma once

#include <cstdint>
#include <vector>

// Fade patterns of the two-colour dabs, 250 x 250: smooth ramps (linear at an angle, radial, along a
// bristle direction) broken by cloudy noise, so that a dab's first colour flows into its second the way
// two paints mix on one brush.
enum class FadeKind { linear, radial, streaked, cloudy };

struct FadeRecipe
{
    FadeKind kind = FadeKind::linear;
    int size = 250;
    uint32_t seed = 1;
};

// One grey plane, 0..255.
std::vector<uint8_t> fadePattern (const FadeRecipe& recipe);
