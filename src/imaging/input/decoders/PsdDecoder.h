#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <cstddef>
#include <cstdint>

// The composite image of a PSD file: RGB colour mode, 8 or 16 bits, raw or PackBits planes, with
// transparency when the file has a fourth channel (the composite's white matte is taken off exactly).
// Layers are not read. The header and the length of the image data are checked before any pixel is
// read; a truncated file or a PackBits row that does not decode to its length gives no image.
struct PsdDecoder
{
    static bool hasSignature (const uint8_t* data, size_t size) noexcept;

    // The decoded image, or an empty holder when the data does not decode. Throws only std::bad_alloc.
    static SxRef<SxImageRgbaBytes> decode (const uint8_t* data, size_t size);
};
