#include "effects/stroke/painting/HandStrokeMask.h"

#include "imaging/buffers/BoxSpan.h"
#include "imaging/buffers/SxImageAlphaByte.h"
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
    opacity = std::max (opacity, 0.0f);

    forRows (span, [&] (int y, int left, int width)
    {
        const uint8_t* s = stroke.getRow (y) + left;
        uint8_t* f = fill.getRow (y) + left;
        for (int x = 0; x < width; ++x)
        {
            const int v = s[x] != 0 ? std::min (255, (int) ((float) s[x] * opacity)) : 0;
            if (remove)
                f[x] = (uint8_t) ((float) (255 - v) / 255.0f * (float) f[x]);
            else
                f[x] = (uint8_t) (f[x] + v * (255 - f[x]) / 255);
        }
    });
}
