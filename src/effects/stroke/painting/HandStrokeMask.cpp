/*
 * Blends stroke coverage into a fill mask. applyStrokes replays stored strokes through one scratch
 * mask, calling merge for each and wiping the scratch before the next. Their order matters,
 * because adding and removing do not commute.
 */
#include "effects/stroke/painting/HandStrokeMask.h"

#include "imaging/buffers/BoxSpan.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/brushes/DabStamping.h"
#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <cmath>

void HandStrokeMask::merge (SxImageAlphaByte& fill, const SxImageAlphaByte& stroke, const SxBox& box, float opacity,
                            bool remove)
{
    const int w = std::min (fill.getWidth(), stroke.getWidth());
    const int h = std::min (fill.getHeight(), stroke.getHeight());
    const BoxSpan span = boxSpan (box).clippedTo (w, h);
    if (span.isEmpty() || ! std::isfinite (opacity))
        return;
    // A negative opacity counts as 0, so the stroke then changes nothing.
    opacity = std::max (opacity, 0.0f);

    forRows (span, [&] (int y, int left, int width)
    {
        const uint8_t* s = stroke.getRow (y) + left;
        uint8_t* f = fill.getRow (y) + left;
        for (int x = 0; x < width; ++x)
        {
            // Coverage 200 at opacity 0.75 gives v = 150. Adding to a fill of 100 gives 100 + 150
            // x 155 / 255 = 191; removing gives 105 / 255 x 100, cut to 41. With v at most 255,
            // neither branch leaves the byte range.
            const int v = s[x] != 0 ? std::min (255, (int) ((float) s[x] * opacity)) : 0;
            if (remove)
                f[x] = (uint8_t) ((float) (255 - v) / 255.0f * (float) f[x]);
            else
                f[x] = (uint8_t) (f[x] + v * (255 - f[x]) / 255);
        }
    });
}

void HandStrokeMask::applyStrokes (SxImageAlphaByte& fill, const PointMaskStrokeList& strokes)
{
    if (fill.isEmpty())
        return;
    SxImageAlphaByte stroke (fill.getWidth(), fill.getHeight());
    const SxBox whole (0.0f, 0.0f, (float) (fill.getWidth() - 1), (float) (fill.getHeight() - 1));

    for (const auto& s : strokes)
    {
        if (! std::isfinite (s.brushSize) || s.points.empty())
            continue;
        const float size = dabSize (s.brushSize, fill.getWidth(), fill.getHeight());
        SxBrush brush (std::trunc (size), 1.0f, 1.0f);
        brush.buildDab();
        // Merging and wiping both stay inside the box, so it must cover all the pixels the dabs
        // touched, or coverage would leak into later strokes. A size of 40 reaches 23 from each
        // point.
        const float reach = size / 2.0f + 3.0f;
        SxBox box;
        for (const auto& p : s.points)
        {
            stampMaskDab (stroke, nullptr, SxVertex (p.x, p.y, 1.0f), 255, brush, 1.0f);
            box.addPoint (p.x - reach, p.y - reach);
            box.addPoint (p.x + reach, p.y + reach);
        }
        // Tested before clipping, while the box still shows that it lies wholly off the mask.
        if (box.minX > whole.maxX || box.minY > whole.maxY || box.maxX < 0.0f || box.maxY < 0.0f)
            continue;
        clipRectToBounds (box, whole);
        merge (fill, stroke, box, s.brushOpacity, s.shouldRemove);
        stroke.fillBox (box, 0);
    }
}

// The pointer starts out null, so callers check it; returning a reference lets them install a new
// buffer.
SxRef<SxImageAlphaByte>& HandStrokeMask::liveBuffer()
{
    static SxRef<SxImageAlphaByte> buffer;
    return buffer;
}
