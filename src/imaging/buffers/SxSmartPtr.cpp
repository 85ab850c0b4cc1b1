#include "imaging/buffers/SxSmartPtr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

PackedColor SxSmartPtr::getPixel (int x, int y) const noexcept
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    PackedColor value;
    std::memcpy (&value, pixels + ((size_t) y * (size_t) width + (size_t) x) * 4, 4);
    return value;
}

void SxSmartPtr::setPixel (PackedColor value, int x, int y) noexcept
{
    std::memcpy (pixels + ((size_t) y * (size_t) width + (size_t) x) * 4, &value, 4);
}

uint8_t* SxSmartPtr::allocateZeroed (int w, int h, size_t bytesPerPixel)
{
    if (w < 0 || h < 0)
        throw std::bad_alloc();
    const size_t pixelCount = (size_t) w * (size_t) h;
    if (pixelCount != 0 && bytesPerPixel > std::numeric_limits<size_t>::max() / pixelCount)
        throw std::bad_alloc();
    // calloc of a large block maps zero pages lazily, which keeps 24 MP buffers cheap to create.
    void* p = std::calloc (pixelCount == 0 ? 1 : pixelCount * bytesPerPixel, 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return static_cast<uint8_t*> (p);
}

void SxSmartPtr::freePixels (uint8_t* p) noexcept
{
    std::free (p);
}
