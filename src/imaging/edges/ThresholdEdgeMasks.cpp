/*
 * Turns masks into high-contrast ones, either by comparing each pixel with a blurred neighbourhood
 * or by testing it against a fixed band. The two local methods blur into a buffer of their own and
 * then combine source and blur pixel by pixel. They leave dst untouched when src is empty or the
 * sizes differ.
 */
#include "imaging/edges/ThresholdEdgeMasks.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/colour/SaturationLevels.h"
#include "imaging/filters/AlphaMaskBlurs.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>

void blurredLevelsMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius, float gamma)
{
    if (src.isEmpty() || src.getWidth() != dst.getWidth() || src.getHeight() != dst.getHeight())
        return;
    SxImageAlphaByte blurred (src.getWidth(), src.getHeight());
    blurAlpha (src, blurred, radius);
    const uint8_t* s = src.getData();
    const uint8_t* b = blurred.getData();
    uint8_t* out = dst.getData();
    for (size_t i = 0; i < src.getPixelCount(); ++i)
    {
        // The blur truncates, so it can be 0 under a faint lone pixel; this branch avoids dividing
        // by it. Otherwise source 60 over blur 120 gives 127, and a source at or above its blur
        // gives 255.
        if (b[i] == 0)
            out[i] = s[i] != 0 ? 255 : 0;
        else
            out[i] = (uint8_t) std::clamp (truncToInt (std::min (1.0f, (float) s[i] / (float) b[i]) * 255.0f), 0, 255);
    }
    applyLevels (dst, 120, 255, SxBox::unset(), gamma * 0.5f - 0.1f, 1.0f);
}

void adaptiveThresholdMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius, float sensitivity)
{
    if (src.isEmpty() || src.getWidth() != dst.getWidth() || src.getHeight() != dst.getHeight())
        return;
    SxImageAlphaByte blurred (src.getWidth(), src.getHeight());
    blurAlpha (src, blurred, radius);
    // The offset runs from -12.75 at sensitivity 0 to 0 at 1. At 0.5 it is -6.375, so over a blur
    // of 100 a byte of 94 becomes 255 and 93 becomes 0.
    const double offset = -(1.0 - std::clamp ((double) sensitivity, 0.0, 1.0)) * 12.75;
    const int width = src.getWidth();
    parallelForRows (src.getHeight(), rowsForPixels (width), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            const uint8_t* s = src.getRow (y);
            const uint8_t* b = blurred.getRow (y);
            uint8_t* out = dst.getRow (y);
            for (int x = 0; x < width; ++x)
                out[x] = (double) s[x] >= (double) b[x] + offset ? 255 : 0;
        }
    });
}

void bandThresholdMask (SxImageAlphaByte& mask, float low, float high, int fill)
{
    // A fill of 255 gives 255 inside the band and 0 outside. The upper bound is exclusive: with
    // low 0 and high 27, byte 26 is inside and 27 is not.
    const auto inside = (uint8_t) fill, outside = (uint8_t) (255 - fill);
    uint8_t* bytes = mask.getData();
    for (size_t i = 0; i < mask.getPixelCount(); ++i)
        bytes[i] = (float) bytes[i] >= low && (float) bytes[i] < high ? inside : outside;
}
