#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <vector>

class Sprite;
class SpriteSheet;
class SxImageRgbaBytes;
class VelimoraEffect;
struct FloatGrid;

// The dabs Impressionism's brush-on tool lays by hand (the brush-off dab is the base's): scattered around
// the tool's point, sized from the hand dab size, turned along the photo's orientation field and
// coloured from the colour source; every random number is the next draw of the shared image generator,
// which is not reseeded (the dabs are kept in stroke lists, not regenerated).
namespace ImpressionismHandDabs
{
    struct Inputs
    {
        const SxImageRgbaBytes* colourSource = nullptr;   // sampled with one scale: its width / width
        const SpriteSheet* sheet = nullptr;
        const FloatGrid* orientation = nullptr;           // none reads angle 0
        int width = 0;                                    // the painted image
        int height = 0;
        float dabBase = 0.0f;                             // b: "multiBrushSize" x 0.85
        float bristleStrength = 0.0f;
        float variation = 0.0f;                           // "mVariation"
        float k0 = 1.0f, k1 = 1.0f;                       // dab size factors along and across the stroke
        int maxCount = 0x7fffffff;                        // the most dabs one position lays
        VelimoraEffect* angleHook = nullptr;              // adjustStrokeAngle of the field's angle
    };

    /** Dabs for a brush of diameter d (truncated) and a draw r: trunc((0.5 + 0.5 r) x max(pi (d / 2)^2 /
        (b^2 / 3), 1) + 1). */
    int countFor (float brushSize, float dabBase, float r) noexcept;

    /** Appends the brush-on dabs of one tool position in the order they were made: the count draw (at
        most maxCount), then
        per dab the scatter distance and turn, the size factor, both fade cells, the tip and the second
        option. Dabs smaller than 1 x 1 are dropped. Nothing, and no draw, without tips or colour source. */
    void paintAround (std::vector<Sprite*>& out, const Inputs& in, const SxVertex& centre, float brushSize);

    /** The field's angle under a point of a width x height painted image: the point clamped to the
        image, scaled by the field's size over the image's, clamped to the cells. 0 without a field. */
    float fieldAngleAt (const FloatGrid* field, int x, int y, int width, int height) noexcept;
}
