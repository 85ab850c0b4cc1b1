#pragma once

#include "imaging/geometry/SxEllipse.h"
#include "imaging/geometry/SxTransform.h"

// Items of the placement tests, built from their centre, size and turn, geometry up to date.
namespace PlacedItems
{
    // An SxTransform or a subclass (SxPlacement) of size w x h centred at (cx, cy), turned by orientation
    // (radians).
    template <typename Item = SxTransform>
    Item placed (float cx, float cy, float w, float h, double orientation = 0.0)
    {
        Item item;
        item.centre = SxVertex (cx, cy);
        item.size = SxVertex (w, h);
        item.orientation = orientation;
        item.updateGeometry();
        return item;
    }

    // An ellipse with radii (rx, ry) turned by angle (radians); inside inner (a fraction of the normalised
    // radius) the mask is fully on.
    inline SxEllipse ellipse (float cx, float cy, float rx, float ry, double angle, double inner = 0.0)
    {
        SxEllipse e;
        e.centre = SxVertex (cx, cy);
        e.radii = SxVertex (rx, ry);
        e.angle = angle;
        e.inner = inner;
        e.updateRotation();
        return e;
    }
}
