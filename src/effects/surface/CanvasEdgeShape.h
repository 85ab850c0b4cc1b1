#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <cstdint>

class SxImageAlphaByte;

/** The shape of a painted canvas edge: seeded hash noise, the ragged Oil Study profile of one side,
    the edge and broken-paint values at a point of the edge box, and the whole edge mask. Pure
    functions: the same arguments always give the same values. */
namespace CanvasEdge
{
    /** Edge styles as stored. */
    enum Style { none = 0, squareEdge = 1, oilStudy = 3 };

    constexpr float baseMargin = 0.025f;

    /** lowbias32 mixing of x, folded to [0, 1]. */
    float edgeHash (uint32_t x) noexcept;
    /** x * x * (3 - 2x), for x in [0, 1]. */
    float smoothstep (float x) noexcept;
    /** Value noise along a line: hashes of the whole steps around position, smoothly blended. */
    float edgeNoise (uint32_t seed, float position, uint32_t offset) noexcept;
    /** One side of the Oil Study border: 0 on the canvas side, 1 inside the painting. d is the distance
        from the side, a the position along it, L its length, m the margin, t the band width. */
    float edgeProfile (uint32_t seed, float d, float a, float L, float m, float t) noexcept;
    /** The Oil Study value at a unit-square point of a frame of the given width/height ratio, with
        margin 0.025 + 0.075 e and band 0.018 + 0.04 f. */
    float edgeMaskValue (uint32_t seed, float u, float v, float aspect, float e, float f) noexcept;
    /** How much ground shows through the edge paint at a unit-square point of the edge box: dry-brush
        streaks within the square (square set) or Oil Study coverage. */
    float brokenPaintValue (uint32_t seed, bool square, float u, float v, float aspect, float e, float f) noexcept;
    /** The box's aspect fitted into a bounds-sized area anchored at 0, centred (whole numbers). */
    void fitAspectInBounds (SxBox& box, const SxBox& bounds) noexcept;

    /** The seed of an edge variation: the low 32 bits of trunc(variation * 100000). */
    uint32_t seedOf (float edgeVariation) noexcept;
    /** The band width of a stroke size: 0.018 + 0.04 * strokeSize. */
    float bandOf (float strokeSize) noexcept;

    /** Fills the whole mask with the edge of the style (rows in parallel; pixels deep inside the Oil
        Study painting skip the profiles). */
    void fillEdgeMask (SxImageAlphaByte& mask, int style, uint32_t seed, float strokeSize);
}
