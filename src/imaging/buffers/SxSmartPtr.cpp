#include "imaging/buffers/SxSmartPtr.h"

#include "imaging/buffers/ImageBridges.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <sys/mman.h>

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
    const size_t bytes = pixelCount * bytesPerPixel;
    if (bytes < hugePageSize)
    {
        void* p = std::calloc (bytes == 0 ? 1 : bytes, 1);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<uint8_t*> (p);
    }

    // Large buffers: a fresh mapping of 4 KB pages costs a fault per page on first touch, many times
    // the copy that follows. Aligned to and rounded up to 2 MB, with huge pages advised, the same
    // memory takes one fault per 2 MB.
    if (bytes > std::numeric_limits<size_t>::max() - hugePageSize)
        throw std::bad_alloc();
    const size_t rounded = (bytes + hugePageSize - 1) / hugePageSize * hugePageSize;
    void* p = std::aligned_alloc (hugePageSize, rounded);
    if (p == nullptr)
        throw std::bad_alloc();
    // Dropped rather than cleared: the pages read as zero and take no memory until they are written, so
    // a buffer that is partly or never written (a transparent layer, a mask) stays small.
    if (madvise (p, rounded, MADV_DONTNEED) != 0)
        std::memset (p, 0, bytes);
#if defined(MADV_HUGEPAGE)
    madvise (p, rounded, MADV_HUGEPAGE);
#endif
    return static_cast<uint8_t*> (p);
}

void SxSmartPtr::freePixels (uint8_t* p) noexcept
{
    std::free (p);
}

void SxSmartPtr::wrapAsImage (juce::Image& output)
{
    if (getBytesPerPixel() != 4)
    {
        jassertfalse;
        output = juce::Image();
        return;
    }
    if (pixels != nullptr)
        premultiplyForFramework (*this, pixels);
    output = juce::Image (juce::ImagePixelData::Ptr (new ImageRGBAPixelDataNoCopy (*this)));
}
