#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

#include <functional>
#include <vector>

class Sprite;
class SpriteSheet;
class SxImageRgbaBytes;
struct FloatGrid;

// The dabs of a glaze: one dab per cell of a grid over the render image (W x H), jittered, turned
// along the photo's orientation field and coloured from the stroke source. Every number comes from the
// shared image generator, seeded from the variation, seven draws per dab (r1, r2, r3, the two fade
// cells, the tip, the opacity), so the same settings give the same dabs.
namespace GlazeDabGrid
{
    struct Inputs
    {
        const SxImageRgbaBytes* source = nullptr;   // the stroke source; may be smaller than W x H
        const SpriteSheet* sheet = nullptr;
        const FloatGrid* orientation = nullptr;     // none: every dab at angle 0
        int width = 0, height = 0;                  // the render image
        float renderScale = 1.0f;
        float strokeSizeFactor = 1.0f;
        float amount = 1.0f;
        float bristle = 0.0f;
        float brushSize = 0.25f;                    // "mBrushSize"
        float variation = 0.125f;                   // "mVariation"
        /** The fitted tip size (x width, y height) through the glaze style's width rule. */
        std::function<SxVertex (const SxVertex&)> adjustSize;
    };

    /** Columns and rows of the grid: trunc(amount x k x W / t) and likewise for H, with
        k = bristle x 0.25 + 1 and t the sheet's smallest tip for the base dab size. */
    struct Size
    {
        int columns = 0, rows = 0;
    };
    Size gridSize (const Inputs& in);

    /** (mBrushSize x 205 + 25) x renderScale x strokeSizeFactor. */
    float baseDabSize (const Inputs& in) noexcept;

    /** Appends the dabs (owned by the caller) for rows and columns 0 to n + 1 of the grid, then
        shuffles the whole list. A grid with fewer than one column or row, no tips or no source lays
        none (the cells would be unbounded). Dabs under 1 pixel in either extent are dropped. */
    void lay (std::vector<Sprite*>& dabs, const Inputs& in);
}
