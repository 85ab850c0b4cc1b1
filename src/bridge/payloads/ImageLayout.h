#pragma once

#include <cstdint>

namespace VelimoraPluginBridge
{
    /** The pixel layout of a payload image, as validation of the host image found it: width and height
        in pixels, the bytes from one row to the next and the bytes of one pixel. All zero until filled. */
    struct ImageLayout
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t rowBytes = 0;
        int32_t bytesPerPixel = 0;

        /** height x rowBytes in 64 bits; -1 when either is negative. */
        int64_t pixelBytes() const noexcept
        {
            return height < 0 || rowBytes < 0 ? -1 : (int64_t) height * (int64_t) rowBytes;
        }
    };
}
