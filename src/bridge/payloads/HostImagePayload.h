#pragma once

#include "bridge/payloads/PayloadWriter.h"

#include <cstdint>
#include <string>

namespace VelimoraPluginBridge
{
    /** The head of a host image payload ("input.dat"), everything before the pixel block. The file is,
        in order, with 32-bit native-order integers and blocks of a 32-bit length and its bytes:
          name block (text with its NUL, 1..4096 bytes), settings block (0..256 MiB; text with its NUL
          when not empty), inHiPlane, inLoPlane, left, top, right, bottom, imageMode, rowBytes, haveMask,
          mask left, top, right, bottom, maskRowBytes, ICC block (0..64 MiB),
          pixel block (height x rowBytes bytes, rows top to bottom), mask block, and nothing after.
        Image modes: 1 grey and 3 RGB with 8-bit samples, 10 grey and 11 RGB with 16-bit samples (full
        value 32768); grey has 1 or 2 planes, RGB 3 to 5; bytesPerPixel = planes, doubled for 16 bits. */
    struct HostImagePayload
    {
        std::string name = "Velimora Studio";
        std::string settings;   // empty: no recorded settings (a block of length 0)
        int32_t inHiPlane = 3;
        int32_t inLoPlane = 0;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int32_t imageMode = 3;
        int32_t rowBytes = 0;
        int32_t haveMask = 0;
        int32_t maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0;
        int32_t maskRowBytes = 0;
        std::string icc;

        static bool isSixteenBit (int32_t imageMode) noexcept { return imageMode == 10 || imageMode == 11; }

        int32_t width() const noexcept { return right - left; }
        int32_t height() const noexcept { return bottom - top; }
        int32_t bytesPerPixel() const noexcept { return (inHiPlane - inLoPlane + 1) * (isSixteenBit (imageMode) ? 2 : 1); }
        int64_t pixelBytes() const noexcept { return (int64_t) height() * rowBytes; }

        /** Writes everything up to the ICC block; the caller then writes the pixel block (its length,
            then the rows) and the mask block. */
        void writeHead (PayloadWriter& writer) const;
    };
}
