#pragma once

#include <cstdint>

class SxImageAlphaByte;
class SxSmartPtr;

// Whole-mask helpers: a grey mask from a colour image, and a mask resized in place.

// mask becomes a new zeroed buffer of the image's size holding (red + green + blue) / 3, rounded
// down, of every pixel of the 4-byte image (the alpha byte is ignored). A 0 x 0 image gives 0 x 0.
void alphaFromRgbaMean (SxImageAlphaByte& mask, const SxSmartPtr& image);

// Replaces the mask's buffer by a zeroed width x height one into which the old mask is drawn with
// resampleAlphaRect. Mode 4 is decided here on the widths alone: bilinear (1) when the mask gets
// narrower, box average (3) when it gets wider, 4 when the widths are equal. Mode 50 leaves the new
// mask zero. Width and height must not be negative.
void resizeAlphaImage (SxImageAlphaByte& mask, int width, int height, int mode);

// The grey mean of one row of 4-byte A, R, G, B pixels, in both forms: the plain loop, and 16 pixels at
// a time with sum * 21846 >> 16 (equal to sum / 3 for every sum 0..765), then the tail one by one.
namespace AlphaMean
{
    constexpr int blankMode = 50;

    void rowScalar (const uint8_t* argb, uint8_t* out, int count) noexcept;
    void rowVector (const uint8_t* argb, uint8_t* out, int count) noexcept;
}
