/*
 * Averages a one-byte texture down by area so that it can be repeated at scales below 1 without
 * aliasing. The constructor either points at the caller's texture or picks a smaller size, has the
 * tile filled by reduceByArea and points at that. The averaging is separable: the tap tables say
 * which texels an out pixel covers along each axis, one pass sums across every source row, and a
 * second sums those rows downwards and divides by the covered area. The second pass reads what the
 * first wrote, so the two cannot overlap.
 */
#include "imaging/sampling/ScaledTile.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // The source texels one out pixel covers along an axis and the part of each covered.
    struct AreaTaps
    {
        std::vector<int> first, count;
        std::vector<float> weights;   // count[i] weights per pixel, in order
        std::vector<size_t> offset;   // where pixel i's weights start
    };

    // With outSize 2 and sourceSize 5 the ratio is 2.5: pixel 0 takes texels 0, 1, 2 with weights
    // 1, 1, 0.5 and pixel 1 takes texels 2, 3, 4 with 0.5, 1, 1. The weights of a pixel add up to
    // the ratio, not to 1, so the caller has to divide.
    AreaTaps areaTaps (int outSize, int sourceSize)
    {
        AreaTaps taps;
        taps.first.resize ((size_t) outSize);
        taps.count.resize ((size_t) outSize);
        taps.offset.resize ((size_t) outSize);
        const double ratio = (double) sourceSize / (double) outSize;
        for (int i = 0; i < outSize; ++i)
        {
            // The last pixel ends at exactly sourceSize, so rounding in the product cannot lose or
            // add a sliver at the edge.
            const double a = ratio * i, b = i + 1 < outSize ? ratio * (i + 1) : (double) sourceSize;
            const int c0 = std::min ((int) a, sourceSize - 1);
            // At least one texel per pixel, and none past the end of the source.
            const int c1 = std::max (c0 + 1, std::min ((int) std::ceil (b), sourceSize));
            taps.first[(size_t) i] = c0;
            taps.count[(size_t) i] = c1 - c0;
            taps.offset[(size_t) i] = taps.weights.size();
            for (int c = c0; c < c1; ++c)
                taps.weights.push_back ((float) (std::min (b, c + 1.0) - std::max (a, (double) c)));
        }
        return taps;
    }

    int reducedSize (int size, float scale)
    {
        // Written as a negation so that a NaN scale also gives 1.
        if (! (scale > 0.0f))
            return 1;
        return std::max (1, std::min (size, (int) std::lround ((double) size * scale)));
    }
}

void reduceByArea (SxImageAlphaByte& out, const SxImageAlphaByte& source)
{
    if (out.isEmpty() || source.isEmpty())
        return;
    const int w = out.getWidth(), h = out.getHeight(), sw = source.getWidth(), sh = source.getHeight();
    const AreaTaps across = areaTaps (w, sw), down = areaTaps (h, sh);

    // Across first, into sums per source row; then down, divided by the area covered.
    std::vector<float> rows ((size_t) sh * (size_t) w);
    // A job writes only its own rows of the buffer, so the workers need no locking.
    parallelForRows (sh, rowsForPixels (sw), [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* src = source.getRow (y);
            float* dst = rows.data() + (size_t) y * (size_t) w;
            for (int x = 0; x < w; ++x)
            {
                const float* weight = across.weights.data() + across.offset[(size_t) x];
                const uint8_t* texel = src + across.first[(size_t) x];
                float sum = 0.0f;
                for (int k = 0; k < across.count[(size_t) x]; ++k)
                    sum += weight[k] * (float) texel[k];
                dst[x] = sum;
            }
        }
    });

    // Weights add up to sw / w across and sh / h down. For 5 x 5 into 2 x 2 the area is 6.25: a
    // uniform 200 sums to 1250 and comes back as 200.
    const float area = (float) (((double) sw / w) * ((double) sh / h));
    parallelForRows (h, rowsForPixels (w * 4), [&] (int y0, int y1)
    {
        std::vector<float> sum ((size_t) w);
        for (int y = y0; y < y1; ++y)
        {
            std::fill (sum.begin(), sum.end(), 0.0f);
            const float* weight = down.weights.data() + down.offset[(size_t) y];
            for (int k = 0; k < down.count[(size_t) y]; ++k)
            {
                const float* row = rows.data() + (size_t) (down.first[(size_t) y] + k) * (size_t) w;
                for (int x = 0; x < w; ++x)
                    sum[(size_t) x] += weight[k] * row[x];
            }
            uint8_t* dst = out.getRow (y);
            for (int x = 0; x < w; ++x)
                dst[x] = clampTruncToByte (sum[(size_t) x] / area + 0.5f);
        }
    });
}

ScaledTile::ScaledTile (const SxImageAlphaByte& texture, float scale)
    : image (&texture)
{
    // In this case image refers to the caller's texture, which must then outlive this object.
    if (texture.isEmpty() || scale >= 1.0f)
    {
        scaleX = scaleY = scale;
        return;
    }
    const int w = texture.getWidth(), h = texture.getHeight();
    // Each side rounds on its own, so the two scales can differ: 10 x 8 at 0.25 becomes 3 x 2,
    // drawn at 2.5 / 3 = 0.833 across and 1 down.
    const int rw = reducedSize (w, scale), rh = reducedSize (h, scale);
    reduced = std::make_unique<SxImageAlphaByte> (rw, rh);
    reduceByArea (*reduced, texture);
    image = reduced.get();
    // A repeat stays (size * scale) pixels long; the mean (scale not positive) is drawn pixel for pixel.
    scaleX = scale > 0.0f ? (float) w * scale / (float) rw : 1.0f;
    scaleY = scale > 0.0f ? (float) h * scale / (float) rh : 1.0f;
}
