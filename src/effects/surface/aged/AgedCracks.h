#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/buffers/SxSmartPtr.h"

#include <cstdint>

// Crack generation and compositing of aged paint: hash-driven crack walkers in a crack space whose
// longer side spans about 3000 units, a carved height field shaded into a relief image (127 = no
// change), and the per-pixel composite of both over the painting below.
namespace AgedCracks
{
    struct Settings
    {
        int crackStyle = 0;                 // 0 Linear (along direction), 1 Angled
        float spacing = 0.5f;
        float branching = 0.5f;
        float irregularity = 0.5f;
        float alignment = 0.5f;
        float paintSensitivity = 0.5f;
        float depth = 0.5f;
        float shadowColorStrength = 0.2f;   // 0..1
        float variation = 0.0f;
        float direction = 1.5707964f;       // radians
        PackedColor shadowColor = packColor (255, 255, 255, 255);
    };

    struct Space
    {
        int span = 0;       // crack-space units across minus one
        float scale = 1.0f; // crack-space units per pixel
    };
    Space spaceFor (int width, int height) noexcept;

    struct Images
    {
        SxRef<SxImageRgbaBytes> crack;  // crack colour, not premultiplied
        SxRef<SxImageAlphaByte> relief; // 127 = no change
    };

    /** The crack and relief images for the painting below (its size and alpha). The source image gives
        the paint sensitivity (none: white paint). Crack widths and depths follow the image size, so a
        preview and a full-size render look alike at one viewing size. Same settings and sizes give the
        same bytes. */
    Images render (const Settings& settings, const SxImageRgbaBytes& below, const SxImageRgbaBytes* source,
                   bool fullResolution);

    /** Writes value into the grid cells along the segment between two cells (clipped to the grid). */
    void drawMaskLine (SxImageAlphaByte& grid, int x0, int y0, int x1, int y1, uint8_t value) noexcept;

    struct CompositeInputs
    {
        const SxImageRgbaBytes* below = nullptr;
        const SxImageRgbaBytes* crack = nullptr;
        const SxImageAlphaByte* relief = nullptr;
        const SxImageAlphaByte* mask = nullptr;
        float opacity = 1.0f;
        // The stroke being painted, shown over the mask (HandStrokeMask::liveMaskValue); none outside one.
        const SxImageAlphaByte* liveStroke = nullptr;
        float liveOpacity = 1.0f;
        bool liveAdds = true;
    };

    /** The painting below with the cracks over it inside rows top..bottom and columns left..right
        (inclusive, inside every image, all of one size). */
    void compositeRows (SxImageRgbaBytes& out, const CompositeInputs& in, int left, int top, int right, int bottom);

    /** compositeRows over the box, its rows split between the caller and a worker of its own when
        split is set and the box has two rows or more. Bytes are the same either way. */
    void composite (SxImageRgbaBytes& out, const CompositeInputs& in, int left, int top, int right, int bottom,
                    bool split);
}
