#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <cstddef>
#include <cstdint>

// TIFF through libtiff: the first image of the file, 8- or 16-bit, grey, RGB or RGBA (associated or
// unassociated alpha), and whatever else libtiff's RGBA reader handles (palette, YCbCr, CMYK, tiles).
// libtiff's errors go to the developer log; a read error anywhere makes the file undecodable.
struct TiffDecoder
{
    static bool hasSignature (const uint8_t* data, size_t size) noexcept;

    // The decoded image, or an empty holder when the data does not decode. Throws only std::bad_alloc.
    static SxRef<SxImageRgbaBytes> decode (const uint8_t* data, size_t size);
};
