#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <cstddef>
#include <cstdint>

// JPEG through libjpeg-turbo. Every JPEG is opaque: alpha 255, colour as decoded (grey, YCbCr, RGB and
// CMYK/YCCK files). A file that ends before its image data is complete counts as undecodable.
struct JpegDecoder
{
    static bool hasSignature (const uint8_t* data, size_t size) noexcept;

    // The decoded image, or an empty holder when the data does not decode. Throws only std::bad_alloc.
    // With a box, the picture is to be shown fitted into it (its proportions kept): it is decoded at the
    // smallest of libjpeg's scales n / 8 at which it still covers that fitted size.
    static SxRef<SxImageRgbaBytes> decode (const uint8_t* data, size_t size, int boxWidth = 0, int boxHeight = 0);

    // The n of the scale n / 8 for a picture of this size and a box (8, the whole size, when the
    // picture fits already or the box is empty).
    static int scaleEighths (int width, int height, int boxWidth, int boxHeight) noexcept;
};
