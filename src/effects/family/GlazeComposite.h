#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxGeometry.h"

// The glaze laid over the image below: each colour channel shifted by d = (g - 127) x 2 of the glaze
// map g, clamped to 0..255, and mixed with the pixel below by the mask value m' and the layer's opacity:
// t = 1 - m' / 255 x opacity, out = trunc(t x below + (1 - t) x shifted), clamped. Alpha is the pixel
// below's. Rows run in parallel; the result does not depend on the thread count.
namespace GlazeComposite
{
    // The mask-brush stroke in progress: while set, m' is the paint mask m grown (brush on) or worn
    // down (brush off) by the live stroke l at the tool's opacity (HandStrokeMask::liveMaskValue).
    struct LiveStroke
    {
        const SxImageAlphaByte* liveMask = nullptr;
        bool brushOn = true;
        float opacity = 1.0f;   // "manualBrushOpacity" or "manualBrushOffOpacity"
    };

    struct Inputs
    {
        const SxImageRgbaBytes* below = nullptr;    // the stack so far
        const SxImageAlphaByte* glazeMap = nullptr;
        const SxImageAlphaByte* paintMask = nullptr;
        float opacity = 1.0f;
        const LiveStroke* live = nullptr;           // none outside a stroke
    };

    /** Writes the box (inclusive, clipped to every image) of image. Nothing unless below, the glaze map
        and the paint mask (and the live mask, when given) all have image's size. */
    void apply (SxImageRgbaBytes& image, const Inputs& in, const SxBox& box);

    /** One channel: o shifted by the glaze value g and mixed with weight t of o (exposed for tests). */
    inline int channel (int o, int g, float t) noexcept
    {
        const int s = o + (g - 127) * 2;
        const int shifted = s < 0 ? 0 : (s > 255 ? 255 : s);
        const int v = (int) (t * (float) o + (1.0f - t) * (float) shifted);
        return v < 0 ? 0 : (v > 255 ? 255 : v);
    }
}
