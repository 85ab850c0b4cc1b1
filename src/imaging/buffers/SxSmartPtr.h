#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

// Packed pixel: a whole 4-byte pixel read as a little-endian 32-bit value:
// alpha in bits 0-7, red 8-15, green 16-23, blue 24-31.
using PackedColor = uint32_t;

struct SxBox;

constexpr PackedColor packColor (uint8_t a, uint8_t r, uint8_t g, uint8_t b) noexcept
{
    return (PackedColor) a | ((PackedColor) r << 8) | ((PackedColor) g << 16) | ((PackedColor) b << 24);
}

// Byte offsets of the channels inside a 4-byte pixel (memory order A, R, G, B).
namespace PixelOffset
{
    constexpr int alpha = 0, red = 1, green = 2, blue = 3;
}

// Base of the three pixel buffers: an intrusive reference count, the pixel pointer and the size.
// Rows are stored top first, back to back; pixel (x, y) is at (y * width + x) * bytesPerPixel.
class SxSmartPtr
{
public:
    virtual ~SxSmartPtr() = default;

    void retain() noexcept { refCount.fetch_add (1, std::memory_order_relaxed); }

    // Deletes the object when the count reaches 0.
    void release() noexcept
    {
        if (refCount.fetch_sub (1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    int getReferenceCount() const noexcept { return refCount.load (std::memory_order_relaxed); }

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    uint8_t* getData() const noexcept { return pixels; }
    bool isEmpty() const noexcept { return pixels == nullptr || width <= 0 || height <= 0; }
    size_t getPixelCount() const noexcept { return (size_t) width * (size_t) height; }

    // Row y of a 4-byte-per-pixel buffer; no bounds check.
    uint8_t* getRow (int y) const noexcept { return pixels + (size_t) width * (size_t) y * 4; }

    // The packed pixel at (x, y) of a 4-byte buffer; 0 outside the image.
    PackedColor getPixel (int x, int y) const noexcept;

    // Stores a packed pixel at (x, y) of a 4-byte buffer; no bounds check.
    void setPixel (PackedColor value, int x, int y) noexcept;

    juce::Rectangle<float> getBounds() const noexcept { return { 0.0f, 0.0f, (float) width, (float) height }; }

    // 4 for colour bytes, 1 for masks, 16 for float colour.
    virtual size_t getBytesPerPixel() const noexcept { return 4; }

    // Whole-buffer operations (PixelFillAndCopy.cpp). fill, fillBox and copyPixelsFrom work on 4-byte pixels.
    void clear() noexcept;                           // every byte 0
    void fill (PackedColor value) noexcept;          // every pixel the value
    // Clips box in place to (0, 0, width - 1, height - 1) (the unset or all-zero box becomes the whole
    // image), then sets its pixels to the value.
    void fillBox (SxBox& box, PackedColor value) noexcept;
    void fillBox (const SxBox& box, PackedColor value) noexcept;
    // Equal sizes: one block copy; else the common top-left columns and rows. Buffers of another pixel
    // size are left alone.
    void copyPixelsFrom (const SxSmartPtr& source) noexcept;

    // Converts this 4-byte buffer in place to the framework's premultiplied layout (bytes B, G, R, A) and
    // makes output a framework image over it, without a copy. The buffer must outlive
    // output and its clones, and then holds framework pixels, not A, R, G, B.
    void wrapAsImage (juce::Image& output);

    // Allocates a zero-filled buffer of width * height * bytesPerPixel bytes, for adoptPixels.
    // Throws std::bad_alloc for a negative size, an overflowing size or when memory runs out.
    // Buffers of hugePageSize bytes and more are aligned to it, with huge pages advised, so that
    // first touching them costs one fault per 2 MB instead of one per 4 KB page.
    static constexpr size_t hugePageSize = (size_t) 2 << 20;
    static uint8_t* allocateZeroed (int w, int h, size_t bytesPerPixel);
    static void freePixels (uint8_t* p) noexcept;

protected:
    SxSmartPtr() = default;
    SxSmartPtr (const SxSmartPtr&) = delete;
    SxSmartPtr& operator= (const SxSmartPtr&) = delete;

    std::atomic<int> refCount { 1 };
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// Holds one reference to an SxSmartPtr-derived image and releases it when it goes away.
// adopt() takes over the constructor's first reference; copies retain.
template <typename T>
class SxRef
{
public:
    SxRef() noexcept = default;
    static SxRef adopt (T* image) noexcept { SxRef r; r.object = image; return r; }
    static SxRef retain (T* image) noexcept { if (image) image->retain(); return adopt (image); }

    SxRef (const SxRef& other) noexcept : object (other.object) { if (object) object->retain(); }
    SxRef (SxRef&& other) noexcept : object (std::exchange (other.object, nullptr)) {}
    SxRef& operator= (SxRef other) noexcept { std::swap (object, other.object); return *this; }
    ~SxRef() { if (object) object->release(); }

    T* get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }

    // Gives up the reference without releasing it.
    T* detach() noexcept { return std::exchange (object, nullptr); }

private:
    T* object = nullptr;
};
