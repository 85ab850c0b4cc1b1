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
    static SxRef<SxImageRgbaBytes> decode (const uint8_t* data, size_t size);
};
