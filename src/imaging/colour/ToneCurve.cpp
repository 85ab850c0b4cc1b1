/*
 * Applies a bias and then a contrast curve to a mask through one lookup table. The settings are
 * brought into range, tables for the bias and for the lower and upper half of the S-curve are
 * built and folded together, and only then are the rows mapped, in parallel bands.
 */
#include "imaging/colour/ToneCurve.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/pixels/TruncateToInt.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>

void contrastBiasLut (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float bias, float contrast)
{
    // Not-a-number settings (a damaged file) count as 0.
    if (! (bias == bias))
        bias = 0.0f;
    float c = contrast == contrast ? contrast : 0.0f;
    // At c = 1 the exponent below would divide by 0; 0.99 caps it at about 100, and -0.99 gives
    // about 0.01.
    if (c >= 1.0f)
        c = 0.99f;
    else if (c <= -1.0f)
        c = -0.99f;

    const double k = c < 0.0f ? (double) c + 1.0 : 1.0 / (1.0 - (double) c);

    uint8_t low[256], high[256], biasTable[256];
    for (int i = 0; i < 256; ++i)
    {
        const double x = (double) ((float) i / 255.0f);
        // The two halves mirror each other around the middle. Contrast 0.5 gives k = 2, so 64
        // drops to about 32 and 192 rises to nearly 224.
        low[i] = clampTruncToByte (std::pow (2.0 * x, k) * 0.5 * 255.0);
        high[i] = clampTruncToByte ((std::pow (2.0 * (1.0 - i / 255.0), k) * -0.5 + 1.0) * 255.0);

        // A negative bias scales toward 0, a positive one closes part of the gap to 255: for 100,
        // bias -0.5 gives 50 and 0.5 gives 177.
        const int b = bias < 0.0f ? truncToInt ((float) i * (1.0f + bias))
                                  : truncToInt ((1.0f - (float) i / 255.0f) * bias * 255.0f + (float) i);
        biasTable[i] = (uint8_t) (b & 255);
    }

    // Both steps folded into one table.
    uint8_t lut[256];
    for (int v = 0; v < 256; ++v)
    {
        const int biased = bias != 0.0f ? biasTable[v] : v;
        lut[v] = c != 0.0f ? (biased >= 128 ? high[biased] : low[biased]) : (uint8_t) biased;
    }

    const int w = std::min (source.getWidth(), destination.getWidth());
    const int h = std::min (source.getHeight(), destination.getHeight());
    if (w <= 0 || h <= 0 || source.getData() == nullptr || destination.getData() == nullptr)
        return;

    parallelForRows (h, rowsForPixels (w), [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* in = source.getRow (y);
            uint8_t* out = destination.getRow (y);
            for (int x = 0; x < w; ++x)
                out[x] = lut[in[x]];
        }
    });
}
