#pragma once

#include <cstdint>

// Lattice hash and multi-scale level record of the procedural noise (crackle, texture relief).

// 16-bit hash of a lattice coordinate and a seed; only the low 16 bits of a XOR b take part.
// Noise generators map it to [-0.5, 0.5] by result / 65535 - 0.5.
uint16_t latticeHash16 (int32_t a, int32_t b) noexcept;

// The four permutation tables behind latticeHash16 (0..3 = A, B, C, D), 256 entries each.
const uint8_t* latticePermutation (int which) noexcept;

struct ScaleLevels
{
    static constexpr int maxLevels = 8;

    float seed = 0.0f;
    float params[3] = { 0.5f, 10.0f, 1.0f };
    int levelSizes[maxLevels] = {};
    float levelWeights[maxLevels] = {};
    float levelScales[maxLevels] = {};
    int levelCount = 0;
};

// Four levels of sizes 10, 19, 37, 72 with halving weights normalised to sum 1.
void initScaleLevels (ScaleLevels& record, int seed) noexcept;
