#pragma once

#include "effects/stroke/impressionism/ChainParameters.h"
#include "effects/stroke/impressionism/ImpressionismGrid.h"
#include "imaging/geometry/SxGeometry.h"

#include <cstdint>
#include <vector>

// Chain mode of the Impressionism grid: each cell traces a chain of up to 12 dabs forwards and
// backwards along the orientation field from its jittered point, stopping at strong edges, sharp
// turns and the layout border. Chains are longer where the photo is coherent and flat, taper toward
// both ends and keep their seed colours with a small drift. Every chain draws its own numbers from
// 32-bit generators seeded by the cell, so the shared generator gives only the cell's seven draws.
namespace StrokeChains
{
    constexpr int maxPoints = 12;

    struct Inputs
    {
        float strength = 0.0f;                  // S, above 0.01
        ChainParameters params;
        const FloatGrid* coherence = nullptr;   // same cells as the orientation field; may be absent
        const FloatGrid* edge = nullptr;
        uint32_t seedInt = 0;                   // trunc(mVariation x 1000 + 0.5)
    };

    // The dabs one chain added to the list.
    struct Span
    {
        size_t first = 0;
        size_t count = 0;
    };

    /** Cell hash: ((i x 19349663) ^ (j x 73856093) ^ seed) x 389569705 + 1196435762, wrapping. */
    inline uint32_t cellHash (uint32_t i, uint32_t j, uint32_t seed) noexcept
    {
        return ((i * 19349663u) ^ (j * 73856093u) ^ seed) * 389569705u + 1196435762u;
    }

    /** The state of the option generator: (i x 297121507) ^ (j x 83492791) ^ seed ^ 2654435769. */
    inline uint32_t optionState (uint32_t i, uint32_t j, uint32_t seed) noexcept
    {
        return (i * 297121507u) ^ (j * 83492791u) ^ seed ^ 2654435769u;
    }

    inline uint32_t nextState (uint32_t g) noexcept { return g * 1664525u + 1013904223u; }

    /** (h >> 8) / 2^24, in [0, 1). */
    inline float unitOf (uint32_t h) noexcept { return (float) (h >> 8) / 16777216.0f; }

    /** The cell draws of chain mode, taken from the shared generator before the chain. */
    struct CellDraws
    {
        float fade1 = 0.0f, fade2 = 0.0f, tip = 0.0f, option = 0.0f;
    };

    /** Traces the chain of cell (i, j) at layout point p with extent J and appends its dabs; a chain
        that added dabs is recorded in chains. */
    void appendChain (std::vector<Sprite*>& dabs, std::vector<Span>& chains, const ImpressionismGrid::Inputs& grid,
                      const Inputs& chain, int i, int j, const SxVertex& p, float extent, const CellDraws& draws);

    /** Puts the chains after start into random order (each position in turn swapped with
        min(trunc(r x n), n - 1)), keeping each chain's dabs together and in order. No chains: the list
        stays and nothing is drawn. */
    void reorderChains (std::vector<Sprite*>& dabs, const std::vector<Span>& chains, size_t start);
}
