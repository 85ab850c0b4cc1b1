/*
 * Fills the uncovered part of a premultiplied painting with a blurred, low-resolution copy of a
 * colour source. The source is first averaged into a small wash image, which is then sampled with
 * bilinear blending at each painting pixel and added in proportion to the remaining alpha and the
 * mask. Pixels are stored as A, R, G, B bytes; the wash holds straight colour, so it is multiplied
 * by its coverage as it is added.
 */
#include "effects/stroke/impressionism/GroundWash.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/sampling/Resampling.h"

#include <algorithm>
#include <cmath>

void GroundWash::layUnder (SxImageRgbaBytes& painted, const SxImageRgbaBytes& colourSource, const SxImageAlphaByte* mask,
                           int cells)
{
    const int width = painted.getWidth(), height = painted.getHeight();
    const int sw = colourSource.getWidth(), sh = colourSource.getHeight();
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return;
    // A mask of another size leaves the painting untouched, since the loop below indexes it with
    // painting coordinates.
    if (mask != nullptr && (mask->getWidth() != width || mask->getHeight() != height))
        return;

    // The coarse wash: box averages of the colour source (straight colour, A, R, G, B bytes).
    const double cell = std::max (1.0, (double) std::max (sw, sh) / std::max (1, cells));
    // A 3000 x 2000 source with 200 cells has cells of 15 pixels and a wash of 200 x 133. The cell
    // size is at least 1, so a small source is not enlarged.
    const int cw = std::max (1, (int) std::lround (sw / cell)), ch = std::max (1, (int) std::lround (sh / cell));
    SxImageRgbaBytes wash (cw, ch);
    boxAverageWhole (wash, colourSource);

    const float kx = (float) cw / (float) width, ky = (float) ch / (float) height;
    // Each row writes its own pixels alone and just reads the wash, which is what lets rows run in
    // any order.
    forRows (BoxSpan { 0, 0, width - 1, height - 1 }, [&] (int y)
    {
        // Maps pixel centres to cell centres. Near the borders this falls outside the wash, so it
        // is clamped, and y1 repeats the last row there.
        const float v = std::clamp (((float) y + 0.5f) * ky - 0.5f, 0.0f, (float) (ch - 1));
        const int y0 = (int) v, y1 = std::min (y0 + 1, ch - 1);
        const float fy = v - (float) y0;
        const uint8_t* r0 = wash.getRow (y0);
        const uint8_t* r1 = wash.getRow (y1);
        const uint8_t* m = mask != nullptr ? mask->getRow (y) : nullptr;
        uint8_t* p = painted.getRow (y);
        for (int x = 0; x < width; ++x, p += 4)
        {
            // Fully opaque paint has no room left and stays exactly as it was.
            const int room = 255 - p[0];
            const int weight = m != nullptr ? m[x] : 255;
            if (room == 0 || weight == 0)
                continue;
            const float u = std::clamp (((float) x + 0.5f) * kx - 0.5f, 0.0f, (float) (cw - 1));
            const int x0 = (int) u, x1 = std::min (x0 + 1, cw - 1);
            const float fx = u - (float) x0;
            float c[4];
            for (int k = 0; k < 4; ++k)
            {
                const float top = (float) r0[4 * x0 + k] + ((float) r0[4 * x1 + k] - (float) r0[4 * x0 + k]) * fx;
                const float bottom = (float) r1[4 * x0 + k] + ((float) r1[4 * x1 + k] - (float) r1[4 * x0 + k]) * fx;
                c[k] = top + (bottom - top) * fy;
            }
            // The wash's own coverage under what the paint leaves open, in premultiplied bytes.
            const float cover = (float) room * (float) weight / 255.0f * c[0] / 255.0f;
            // With alpha 155, a full mask and an opaque wash, cover is 100 and alpha becomes 255.
            // A wash channel of 200 then adds about 78.
            p[0] = (uint8_t) std::min (255, (int) std::lround ((float) p[0] + cover));
            // Alpha is updated first because it caps the colours: rounding must not push a
            // premultiplied channel above its alpha.
            for (int k = 1; k < 4; ++k)
                p[k] = (uint8_t) std::min ((int) p[0], (int) std::lround ((float) p[k] + cover * c[k] / 255.0f));
        }
    });
}
