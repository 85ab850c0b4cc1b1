#pragma once

#include "imaging/geometry/SxGeometry.h"

class SxImageAlphaByte;

// A rectangle placed on the document by centre, size and orientation: a placed image, a signature,
// the canvas edges, a layer's placement, the quad of a brush dab.
//
// Frame (y grows down): the width axis is w = (cos t, -sin t), the height axis h = (sin t, cos t).
// The unit square spans corner0 (0, 0), corner2 (1, 0), corner1 (0, 1), corner3 (1, 1).
// Corners and mapping fields are derived and valid only after updateGeometry.
class SxTransform
{
public:
    SxVertex centre { 0.0f, 0.0f };
    double orientation = 0.0;
    SxVertex size { 100.0f, 100.0f };

    SxVertex corner0, corner1, corner2, corner3; // top-left, bottom-left, top-right, bottom-right

    // Mapping from document points to the unit square.
    float k0 = 0.0f, k1 = 0.0f, k2 = 0.0f;
    SxVertex origin;
    float invEdge = 0.0f;
    float axisX = 0.0f, axisY = 0.0f;
    float heightScale = 0.0f;
    // Set by updateGeometry when the item has no area (a zero width or height): nothing maps inside it.
    bool degenerate = true;

    SxTransform() = default;
    virtual ~SxTransform() = default;
    SxTransform (const SxTransform&) = default;
    SxTransform& operator= (const SxTransform&) = default;

    // Recomputes the corners and the mapping from centre, size and orientation.
    virtual void updateGeometry();

    // scaleByMode on the centre, then on the size (mode 4 adds the margin to the size too).
    // The corners are not refreshed.
    virtual void rescale (const SxVertex& newDocumentSize, const SxVertex& oldDocumentSize, int mode);

    // Document point to unit-square coordinates, in place. An item without area maps every point to (-1, -1).
    void mapToUnitSquare (float& x, float& y) const;
    // Unit-square coordinates to the document point, bilinear over the corners, in place.
    void mapFromUnitSquare (float& u, float& v) const;

    // Integer box of the corners: (minX, minY, maxX - 1, maxY - 1), the maximum starting at 0.
    SxBox getBoundingBox() const;

    // Kinds 0..3: corners; 4 top, 5 bottom, 6 left, 7 right edge midpoints.
    SxVertex getHandlePoint (int kind) const;

    // Coverage of the point: 1 inside, 0 outside; with ramp a linear falloff over one pixel outside the edges.
    float edgeFeather (float x, float y, bool ramp) const;

    // Inside the item or less than one pixel outside it.
    bool hitTest (const SxVertex& point) const;

    // Whether the item and the box overlap.
    bool intersectsBox (const SxBox& box) const;

    // Draws source stretched over the item into destination as a union of masks:
    // d + floor (sample * (255 - d) / 255). clip may be null. The feather flag does not change the output.
    void renderAlphaThrough (SxImageAlphaByte& destination, const SxImageAlphaByte& source, const SxBox* clip,
                             bool feather, bool bilinear, float opacity);

    // Moves the item from the source container rectangle to the target one by its corners.
    void remapCorners (const SxTransform& target, const SxTransform& source);
};
