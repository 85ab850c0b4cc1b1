#pragma once

#include "imaging/buffers/SxSmartPtr.h"

// A 4-byte buffer over pixels that someone else owns (rows back to back, width * 4 bytes each), so the
// buffer operations can read or write them: a framework image's pixels while a BitmapData holds them,
// for example. It lives for one operation and is never retained or released; the pixels are not freed.
class BorrowedPixels : public SxSmartPtr
{
public:
    BorrowedPixels (uint8_t* data, int w, int h) noexcept
    {
        pixels = data;
        width = w;
        height = h;
    }
};
