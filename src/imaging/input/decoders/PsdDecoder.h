#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <cstddef>
#include <cstdint>

// The composite image of a PSD file through stb_image: RGB colour mode, 8 or 16 bits, raw or
// PackBits data, with transparency when the file has a fourth channel. Layers are not read.
// The header and the length of the image data are checked here first, because stb_image reads
// missing bytes as zeros and would decode a truncated file.
struct PsdDecoder
{
    static bool hasSignature (const uint8_t* data, size_t size) noexcept;

    // The decoded image, or an empty holder when the data does not decode. Throws only std::bad_alloc.
    static SxRef<SxImageRgbaBytes> decode (const uint8_t* data, size_t size);
};
