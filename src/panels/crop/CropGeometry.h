#pragma once

#include "imaging/geometry/SxGeometry.h"

// The crop editor's arithmetic: where the photo sits in the editor, the crop rectangle between editor
// pixels and proportions of the photo, the aspect modes and the corner and move drags. Boxes are
// inclusive, in editor pixels. A span (inclusive size - 1) of 0, as a 1-pixel photo gives, counts as 1
// so proportions stay finite.
namespace CropGeometry
{
    enum AspectMode { custom = 0, square = 1 };
    enum DragMode { noDrag = 0, topLeft = 1, topRight = 2, bottomLeft = 3, bottomRight = 4, moveBox = 5 };

    constexpr float cornerHitRadius = 20.0f;
    constexpr float minimumCropSize = 20.0f;
    constexpr float fallbackScale = 0.85f;

    /** The photo of photoWidth x photoHeight centred in the editor, inset by two margins on every side (at
        85 % of its fitted size without margins when the editor is too small); all zero for an empty photo
        or editor. */
    SxBox fitImage (int editorWidth, int editorHeight, int photoWidth, int photoHeight);

    /** int(max - min + 1) - 1, at least 1. */
    int spanX (const SxBox& box);
    int spanY (const SxBox& box);

    /** Proportions (left, top, right, bottom) of the image box to editor pixels and back. */
    SxBox toEditor (const SxBox& imageBox, const SxBox& proportions);
    SxBox toProportions (const SxBox& imageBox, const SxBox& cropBox);

    /** Width / height: the photo's own ratio for Custom, 1 for Square. */
    float aspectRatio (const SxBox& imageBox, int mode);
    /** Custom: the size unchanged; otherwise the longer side shortened to the ratio. */
    SxVertex constrainSize (const SxBox& imageBox, int mode, SxVertex size);
    /** The rectangle a fixed-ratio mode starts with: 80 % of the limiting axis, centred. */
    SxBox defaultProportions (const SxBox& imageBox, int mode);

    /** The drag a press at the point starts: a corner within the hit radius (top-left first), else a
        move inside the crop box, else none. */
    int dragModeAt (const SxBox& cropBox, float x, float y);
    /** The crop box after a drag step to the point (clamped to the photo) from the last point. */
    SxBox drag (const SxBox& imageBox, const SxBox& cropBox, int dragMode, int aspectMode, SxVertex last, SxVertex point);
    /** The point clamped to the photo's pixels, as integers. */
    SxVertex clampToImage (const SxBox& imageBox, float x, float y);
}
