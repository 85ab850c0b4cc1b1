#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <cstddef>
#include <cstdint>

// PNG through libpng: every colour type and bit depth, interlaced or not, transparency from the alpha
// channel or the tRNS chunk. 16-bit samples are rounded to 8 bits. A file that ends before IEND counts
// as undecodable.
struct PngDecoder
{
    static bool hasSignature (const uint8_t* data, size_t size) noexcept;

    // The decoded image, or an empty holder when the data does not decode. Throws only std::bad_alloc.
    static SxRef<SxImageRgbaBytes> decode (const uint8_t* data, size_t size);
};
