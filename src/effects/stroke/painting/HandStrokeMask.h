#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"
#include "layers/masks/PointMaskStroke.h"

#include <algorithm>
#include <cstdint>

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

    /** The stored strokes in order, each stamped (brush of trunc(size), hardness 1, one dab per point)
        into a scratch mask and merged inside the union of point +/- (size / 2 + 3), clipped. A stroke
        without points or with a size that is not finite changes nothing; sizes pass through dabSize. */
    void applyStrokes (SxImageAlphaByte& fill, const PointMaskStrokeList& strokes);

    /** The diameter a mask dab is built with on a width x height mask: size, at most twice the longer
        side (a stored or remembered size is unchecked input; a dab allocates its side squared). */
    inline float dabSize (float size, int width, int height) noexcept
    {
        const float largest = 2.0f * (float) std::max (width, height);
        return size < largest ? size : largest;
    }

    /** The live coverage of the stroke being painted: one buffer for the whole process, shared by every
        layer kind whose mask is painted with the brush tools (created on the first dab, cleared at the
        stroke's end). Message thread writes it; the compositing reads it while a stroke lasts. */
    SxRef<SxImageAlphaByte>& liveBuffer();

    /** (t + ((t + 128) >> 8) + 128) >> 8: t / 255 rounded, for t up to 255 x 255. */
    inline int div255 (int t) noexcept { return (t + ((t + 128) >> 8) + 128) >> 8; }

    /** The mask byte m as the live stroke s shows it: adding m + div255(trunc(s x opacity) x (255 - m)),
        removing div255((255 - trunc(s x opacity)) x m). */
    inline int liveMaskValue (int m, int s, float opacity, bool adding) noexcept
    {
        const int w = (int) ((float) s * opacity);
        return adding ? m + div255 (w * (255 - m)) : div255 ((255 - w) * m);
    }
}
