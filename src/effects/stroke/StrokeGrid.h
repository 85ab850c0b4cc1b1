#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxEllipse.h"

#include <vector>

class Sprite;
class SpriteSheet;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class VelimoraEffect;
struct FloatGrid;
struct VelimoraSettings;

// The automatic dabs of a brush-stroke layer: a jittered grid over the painted image (W x H) where the
// fill mask allows, each dab turned along the photo's orientation field and coloured from the colour
// source, then finer dabs inside the detail ellipses. Every random number comes from the shared image
// generator, reseeded from the layer's seed, in a fixed order per cell (see the passes).
namespace StrokeGrid
{
    struct Inputs
    {
        const SxImageRgbaBytes* colourSource = nullptr;   // packed A, R, G, B; may be smaller than W x H
        const SpriteSheet* sheet = nullptr;
        const FloatGrid* orientation = nullptr;           // angles in radians; none reads angle 0
        int width = 0;                                    // the painted image
        int height = 0;
        float scale = 1.0f;                               // the render's scale
        float sizeFactor = 1.0f;
        float densityFactor = 1.0f;
        float bristleFactor = 1.0f;
    };

    /** The colour-source pixel under a point of the painted image (lookups clamped into the source). */
    PackedColor colourAt (const Inputs& in, float x, float y) noexcept;

    /** sqrt(0.241 R^2 + 0.691 G^2 + 0.068 B^2) / 255 in doubles, clamped to 0..1. */
    float luminanceOf (PackedColor pixel) noexcept;

    /** The main pass: seeds the generator with round(seed); per cell draws r1, r2, fade cells 1 and 2,
        texture strength, tip and size variation; keeps the dabs whose centre has a mask byte of 200 or
        more and whose size is at least 1 x 1; then shuffles its dabs. The angle goes through
        effect.adjustStrokeAngle. Nothing without tips or with a stroke size that is not positive. */
    void appendMainPass (std::vector<Sprite*>& dabs, const Inputs& in, const SxImageAlphaByte& fillMask,
                         const VelimoraSettings& settings, float strokeSize, VelimoraEffect& effect);

    /** The detail pass: seeds round(seed) + 100; per cell one acceptance draw against the detail mask
        byte at the cell corner, then (accepted) a, b, texture strength, tip and size variation; then
        the shuffle. Appended after what dabs holds. */
    void appendDetailPass (std::vector<Sprite*>& dabs, const Inputs& in, const std::vector<SxEllipse>& ellipses,
                           const VelimoraSettings& settings);

    /** Swaps each position i (from first) with position first + trunc(next x n) of the n dabs from first. */
    void shuffle (std::vector<Sprite*>& dabs, size_t first = 0);

    /** The detail mask: one ellipse drawn directly; several drawn one by one and merged with
        old + new x (255 - old) / 255. */
    void renderDetailMask (SxImageAlphaByte& mask, std::vector<SxEllipse> ellipses);
}
