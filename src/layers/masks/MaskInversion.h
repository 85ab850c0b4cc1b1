#pragma once

#include "imaging/geometry/SxBezierCurve.h"

#include <vector>

class SelectMaskData;
struct SelectMaskRecipe;

// Inverting a selective mask kept as outline curves: every curve's flag toggled inside one positive
// frame around the whole photo.
namespace MaskInversion
{
    /** The positive frame through (-W, 0), (2W, 0), (2W, 1.01H), (-W, 1.01H), straight segments. */
    SxBezierCurve frameRectangle (float width, float height);

    /** Whether the first curve is a frame: closed, four straight segments (handles on their anchors),
        axis-aligned, reaching x <= -1, y <= 0, x >= W and y >= H. */
    bool isFramed (const std::vector<SxBezierCurve>& curves, float width, float height);

    /** Toggles every curve, puts a frame first unless one is there (so twice keeps one frame) and drops
        the strokes. */
    void invertCurves (SelectMaskData& mask, float width, float height);

    /** A Mode 1 recipe, or Mode 2 with one band and no intersection, toggles Invert; others reset. */
    void invertRecipe (SelectMaskRecipe& recipe);
}
