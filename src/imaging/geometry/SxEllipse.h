#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <cmath>

class SxImageAlphaByte;

// A rotated, feathered ellipse placed on the document (the detail-ellipse tool); brush-stroke effects
// turn it into a soft mask of where fine detail is painted. A plain record held by value.
//
// Rotation (y grows down): out of the ellipse's frame (dx, dy) -> (dx cos - dy sin, dx sin + dy cos);
// into it (dx cos + dy sin, dy cos - dx sin). An angle of exactly 0 skips the rotation.
// An ellipse with a zero radius is empty: nothing lies inside it.
struct SxEllipse
{
    SxVertex centre;
    SxVertex radii;        // along the ellipse's own x and y axes
    double angle = 0.0;
    double inner = 0.0;    // fraction of the normalised radius inside which the mask is fully on, [0, 1)
    bool selected = false;

    // Cached by updateRotation; renderMask refreshes them itself, the other operations read them as they are.
    double cos = 1.0, sin = 0.0;
    double cos2 = 1.0, negSin = 0.0;
    double invRadiusX = 0.0, invRadiusY = 0.0;

    void updateRotation();

    // Drag handles: 0 top, 1 right, 2 bottom, 3 left; other kinds give (0, 0).
    SxVertex handlePoint (int kind) const;

    // Strictly inside the ellipse (falloff below 1).
    bool contains (const SxVertex& point) const;

    // scaleByMode on the centre, then on the radii (mode 4 adds the margin to the radii too).
    void rescale (const SxVertex& newSize, const SxVertex& oldSize, int mode);

    // Integer box of the rotated bounding rectangle's corners: (minX, minY, maxX - 1, maxY - 1).
    SxBox getBoundingBox() const;

    // Writes the soft mask (255 inside and 0 outside when insideOn, swapped otherwise) with a small dither.
    // With boxOnly only the bounding box clipped to the mask is written.
    void renderMask (SxImageAlphaByte& mask, bool insideOn, bool boxOnly);

    // A zero (or not-a-number) radius leaves nothing inside.
    bool isEmpty() const noexcept { return ! (std::abs (radii.x) > 0.0f && std::abs (radii.y) > 0.0f); }
};
