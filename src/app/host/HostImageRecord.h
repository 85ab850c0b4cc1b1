#pragma once

#include "app/host/HostLayoutBuffer.h"

#include <cstdint>
#include <vector>

/** The main component's copy of a host image's header as received in the exchange image file (or a job's
    "input.dat"): the filter rectangle whose size is the image size, the planes, the host API's image mode
    (1 grey, 3 RGB, 10 grey 16-bit, 11 RGB 16-bit), the strides, the mask rectangle (read, not used), the
    host's ICC profile, and the result in the host's layout once converted (height x rowBytes bytes).
    The received pixel and mask blocks are decoded as they are read and not kept. */
struct HostImageRecord
{
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    int16_t lowestPlane = 0, highestPlane = 0;
    int16_t imageMode = 0;
    int32_t rowBytes = 0;
    uint8_t maskFlag = 0;
    int16_t maskTop = 0, maskLeft = 0, maskBottom = 0, maskRight = 0;
    int32_t maskRowBytes = 0;
    std::vector<uint8_t> iccProfile;        // empty: the host sent none
    HostLayoutBuffer hostLayoutBuffer;      // the result in the host's layout; empty until converted

    int width() const noexcept { return right - left; }
    int height() const noexcept { return bottom - top; }
    int planes() const noexcept { return highestPlane - lowestPlane + 1; }
    /** height x rowBytes, the size of the pixel block and of the host-layout buffer. */
    int64_t pixelBytes() const noexcept { return (int64_t) height() * rowBytes; }
};
