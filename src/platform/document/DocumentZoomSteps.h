#pragma once

#include "imaging/geometry/SxGeometry.h"

// The document view's fixed zoom steps and the box a picture of W x H pixels takes at a zoom.
namespace DocumentZoomSteps
{
    /** One step down: 0.125, 0.25, 0.5, 0.75, 1, 2, 4, 8, 16 (a value above 16 goes to 16). A value that
        fits no range (not a number) stays. */
    float stepDown (float zoom) noexcept;

    /** One step up, from 0.125 to 8: the next step strictly above the zoom's own range (1 gives 2).
        Not a number stays. */
    float stepUp (float zoom) noexcept;

    /** The picture's box at the zoom with whole-pixel margins, top-left at (0, 0) before the view
        offset is added: the larger of the aspect-kept sizes that fit trunc(W * zoom) x trunc(H * zoom). */
    SxBox fittedBox (int width, int height, float zoom) noexcept;
}
