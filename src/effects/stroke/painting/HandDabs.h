#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

#include <vector>

class Sprite;
class SpriteSheet;
class SxImageRgbaBytes;
struct FloatGrid;

// The dabs a brush-stroke layer's brush-on and brush-off tools lay by hand. Brush-on dabs come from the
// layer's atlas, scattered around the tool's point, turned along the photo's orientation field and
// coloured from the colour source; every random number is the next draw of the shared image generator,
// which is not reseeded (the dabs are stored in stroke lists, not regenerated).
namespace HandDabs
{
    struct Inputs
    {
        const SxImageRgbaBytes* colourSource = nullptr;   // sampled with one scale, its width / width
        const SpriteSheet* sheet = nullptr;
        const FloatGrid* orientation = nullptr;           // none reads angle 0
        int width = 0;                                    // the painted image
        int height = 0;
        float dabSize = 0.0f;                             // d: the layer's hand dab size
        float brushSize = 0.0f;                           // b: the tool brush's diameter
        float bristleStrength = 0.0f;
        float variation = 0.0f;                           // "mVariation"
        float colorShift = 0.0f;                          // "strokeColorShift"
    };

    /** Distance between dabs of a stroke: manualBrushSize / 5 for the brush-off tool, otherwise
        max(max(manualBrushSize x 0.5, d x 0.6) x (0.85 + 0.3 next), 1) with one draw. */
    float spacing (bool brushOff, float manualBrushSize, float dabSize);

    /** How many attempts one brush-on call makes for a draw r: n + 1 with
        n = min(trunc(max((b / 2)^2 pi / max(d^2, 1), 1) x (0.225 + 0.125 r)), 35). */
    int attemptsFor (float brushSize, float dabSize, float r);

    /** Appends the brush-on dabs of one tool position (at most 36), in the order they were made: per
        attempt up to six candidates (a draw for the distance, one for the turn) kept at 0.45 d from the
        dabs of this call, then sv, fade cells, texture strength and tip; a hue draw only when the
        colour shift is not 0. Nothing without tips or colour source. */
    void paintAround (std::vector<Sprite*>& out, const Inputs& in, const SxVertex& centre);

    /** The brush-off dab: white, opaque, size manualBrushSize, centred on the truncated point, turned a
        quarter, tip 0 of the renderer's round sheet (bound when it is drawn). */
    Sprite* makeEraseDab (const SxVertex& centre, float manualBrushSize);

    /** The colour-source pixel under a point of a width x height image, scaled per axis, clamped and
        truncated (the recolouring lookup). */
    PackedColor colourAtPerAxis (const SxImageRgbaBytes& colourSource, float x, float y, int width, int height) noexcept;

    /** A point at (0, offset) from centre, turned about it by angle. */
    SxVertex turnedOffset (const SxVertex& centre, float offset, float angle) noexcept;
}
