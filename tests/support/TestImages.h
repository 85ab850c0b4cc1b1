#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

// Small images the tests build in memory.
namespace TestImages
{
    // A w x h image with every pixel the colour (its bytes A, R, G, B in memory order).
    inline SxRef<SxImageRgbaBytes> solidImage (int w, int h, PackedColor colour)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        image->fill (colour);
        return image;
    }
}
