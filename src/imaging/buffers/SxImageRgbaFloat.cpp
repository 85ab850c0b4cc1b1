/*
 * Holds four floats per pixel in a zero-filled buffer that it frees on destruction, and copies
 * boxes between such images row by row.
 */
#include "imaging/buffers/SxImageRgbaFloat.h"

#include "imaging/geometry/SxGeometry.h"

#include <cstring>

SxImageRgbaFloat::SxImageRgbaFloat (int w, int h)
{
    pixels = allocateZeroed (w, h, 16);
    width = w;
    height = h;
}

SxImageRgbaFloat::~SxImageRgbaFloat()
{
    if (ownsData)
        freePixels (pixels);
    pixels = nullptr;
}

void SxImageRgbaFloat::copyBoxFrom (const SxImageRgbaFloat& source, const SxBox& box, float positionX, float positionY) noexcept
{
    const int left = (int) box.minX, top = (int) box.minY, right = (int) box.maxX, bottom = (int) box.maxY;
    const int px = (int) positionX, py = (int) positionY;
    // Only the width needs a test: a negative one could wrap in size_t, while bottom < top simply
    // gives no loop passes.
    if (right < left)
        return;
    const size_t rowBytes = (size_t) (right - left + 1) * 16;
    for (int y = top; y <= bottom; ++y)
        std::memcpy (getRow (y - top + py) + (size_t) px * 4, source.getRow (y) + (size_t) left * 4, rowBytes);
}
