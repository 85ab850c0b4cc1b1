#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <cstddef>
#include <cstdint>

// What every image decoder shares: the size limits, the way pixels become an SxImageRgbaBytes,
// and the log area of decoding problems.
namespace DecodedImage
{
    // Sides and pixel counts beyond these are refused before any pixel buffer is allocated
    // (a 16-bit size field or a damaged header must not ask for gigabytes).
    constexpr int maxSide = 65535;
    constexpr int64_t maxPixels = int64_t (1) << 28; // 268 MP, 1 GiB as 4-byte pixels

    // True for 1..maxSide on each side within maxPixels; otherwise logs why and returns false.
    bool isAcceptableSize (const char* format, int64_t width, int64_t height);

    // One line in the developer log, area "ImageDecode".
    void logProblem (const char* format, const juce::String& message);

    // Straight R, G, B, A rows through the decoded-rows constructor: opaque pixels keep their colour,
    // partly transparent ones are premultiplied, clear ones become all zero.
    SxRef<SxImageRgbaBytes> fromRgbaRows (const uint8_t* rgba, int width, int height, size_t rowStride, bool hasAlpha);

    // Opaque R, G, B rows: alpha 255, colour copied (what the decoded-rows constructor makes of opaque rows,
    // without the intermediate 4-byte copy).
    SxRef<SxImageRgbaBytes> fromOpaqueRgbRows (const uint8_t* rgb, int width, int height, size_t rowStride);

    // Turns premultiplied R, G, B, A pixels back into straight colour in place, rounded, so that the
    // decoded-rows constructor premultiplies them once more to the same values.
    void unpremultiplyRgbaRow (uint8_t* rgba, int width) noexcept;
}
