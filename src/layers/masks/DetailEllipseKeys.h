#pragma once

#include "imaging/geometry/SxEllipse.h"

#include <vector>

class SxPropertySet;

// A layer's detail ellipses in its settings, stored in a 1000 x 1000 frame whatever the document size.
// Keys: "ellipseXValue", "ellipseYValue" (centre), "ellipseRadiusXValue", "ellipseRadiusYValue" (radii),
// "mOrientation" (angle in radians) for the first ellipse, then "numberEllipses", then the same five keys
// followed by j for ellipse j = 1 ... Nothing is written for an empty list.
namespace DetailEllipseKeys
{
    constexpr float frameSize = 1000.0f;

    // sourceImageSize: the document image the ellipses are placed on (a size that is not positive
    // stores them as they are).
    void save (const std::vector<SxEllipse>& ellipses, SxPropertySet& set, const SxVertex& sourceImageSize);

    // Replaces the list. The first ellipse is kept only when both its radii are non-zero; the others
    // always. "numberEllipses" never exceeds the entries of the set.
    void load (std::vector<SxEllipse>& ellipses, const SxPropertySet& set, const SxVertex& sourceImageSize);
}
