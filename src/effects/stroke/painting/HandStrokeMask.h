#pragma once

#include "imaging/geometry/SxGeometry.h"

class SxImageAlphaByte;

// How one hand-painted mask stroke (a coverage mask of the fill mask's size) joins the fill mask of a
// brush-stroke layer in mask mode: the same rule when the stroke ends and when a render rebuilds the
// fill mask from the stored strokes, so both give the same bytes.
namespace HandStrokeMask
{
    /** Inside box (clipped to both masks), per pixel: s = trunc(stroke x opacity) (at most 255, only
        where stroke is not 0); adding: fill = fill + s x (255 - fill) / 255 in integers; removing:
        fill = trunc((255 - s) / 255 x fill). The stroke mask keeps its bytes. */
    void merge (SxImageAlphaByte& fill, const SxImageAlphaByte& stroke, const SxBox& box, float opacity, bool remove);
}
