/*
 * Turns a mask into soft line art. The entry point resamples it to a working size, runs the core
 * on two equal buffers and resamples the result back over the caller's mask. In the core, src is
 * both input and scratch: its median replaces it before the Sobel step, and the lines then build
 * up in dst.
 */
#include "imaging/edges/SketchEdgeMask.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/colour/ToneCurve.h"
#include "imaging/edges/SobelEdgeMasks.h"
#include "imaging/edges/ThresholdEdgeMasks.h"
#include "imaging/filters/AlphaMaskBlurs.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/TruncateToInt.h"
#include "imaging/filters/MaskPlaneFilters.h"

#include <algorithm>

namespace
{
    SxBox wholeBox (const SxImageAlphaByte& mask)
    {
        return { 0.0f, 0.0f, (float) mask.getWidth() - 1.0f, (float) mask.getHeight() - 1.0f };
    }
}

void sketchEdgeCore (SxImageAlphaByte& src, SxImageAlphaByte& dst, bool keepPolarity, float gain, float median,
                     float darkFill, float scale)
{
    if (src.isEmpty() || src.getWidth() != dst.getWidth() || src.getHeight() != dst.getHeight())
        return;
    const int width = src.getWidth(), height = src.getHeight();
    SxRef<SxImageAlphaByte> dark;
    // The dark regions are taken from src now because the median step below overwrites it. With
    // darkFill 1, bytes 0 to 26 become 255 and the rest 0, then the blur softens their borders.
    if (darkFill > 0.0f)
    {
        dark = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
        dark->copyPixelsFrom (src);
        bandThresholdMask (*dark, 0.0f, 27.0f * darkFill, 255);
        integerGaussianAlpha (*dark, 1.75 * scale);
    }
    medianFilterAlphaMask (src, dst, truncToInt ((median * 9.0f + 3.0f) * scale));
    src.copyPixelsFrom (dst);
    if (! keepPolarity)
        invertAlphaMask (src);

    sobelEdgeMask (src, dst);
    amplifyEdges (dst, gain);
    contrastBiasLut (dst, dst, 0.0f, std::min (0.1f * gain + 0.85f, 1.0f));
    SxImageAlphaByte lines (width, height);
    lines.copyPixelsFrom (dst);
    blurAlphaInterpolated (lines, dst, scale * 1.75f);

    if (dark)
    {
        uint8_t* out = dst.getData();
        const uint8_t* d = dark->getData();
        // Screen blend: out 100 and d 128 give 100 + 128 * 155 / 255 = 177. The added part is at
        // most 255 - out, so the byte can't wrap.
        for (size_t i = 0; i < dst.getPixelCount(); ++i)
            out[i] = (uint8_t) (out[i] + d[i] * (255 - out[i]) / 255);
    }
}

void sketchEdgeMask (SxImageAlphaByte& mask, float gain, float blobRemoval, float longSide)
{
    if (mask.isEmpty())
        return;
    int w = 0, h = 0;
    edgeWorkingSize (mask.getWidth(), mask.getHeight(), longSide, w, h);
    SxImageAlphaByte first (w, h), second (w, h);
    resampleAlphaRect (first, mask, wholeBox (mask), wholeBox (first), alphaBoxOrBilinear);
    second.copyPixelsFrom (first);
    // blobRemoval 0 passes a median of 1, which the core turns into 12 * scale; blobRemoval 1
    // passes 0.15, giving 4.35 * scale.
    sketchEdgeCore (first, second, true, gain, 1.0f - 0.85f * blobRemoval, 0.0f,
                    (float) std::max (w, h) / (longSide * 0.93f));
    resampleAlphaRect (mask, second, wholeBox (second), wholeBox (mask), alphaBoxOrBilinear);
}
