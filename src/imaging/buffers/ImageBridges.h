#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <vector>

// Framework images over the system's buffers. The framework keeps premultiplied colour in memory order
// B, G, R, A; the buffers keep straight colour in the order A, R, G, B.

// Byte offsets of the channels inside a framework pixel.
namespace FrameworkPixelOffset
{
    constexpr int blue = 0, green = 1, red = 2, alpha = 3;
}

// The 4-byte buffer's straight A, R, G, B pixels as the framework's premultiplied B, G, R, A, each colour
// c becoming trunc(c * (a / 255)) in single precision, written row by row to out (width * height * 4
// bytes; out may be the buffer's own pixels).
void premultiplyForFramework (const SxSmartPtr& source, uint8_t* out);
// The same for one row of width pixels (out may be the row itself).
void premultiplyRowForFramework (const uint8_t* argbRow, uint8_t* out, int width) noexcept;

// A framework image's pixels as a premultiplied copy of a buffer: each colour c becomes
// trunc(c * (a / 255)) in single precision. The copy is its own: the buffer is neither owned nor
// retained, so it may be deleted (or leave the stack) while framework images of it live. clone() copies
// these pixels as they are now, drawing included.
class ImageRGBAPixelData : public juce::ImagePixelData
{
public:
    explicit ImageRGBAPixelData (const SxImageRgbaBytes& source);
    ImageRGBAPixelData (const ImageRGBAPixelData& other);
    ~ImageRGBAPixelData() override;

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData& data, int x, int y, juce::Image::BitmapData::ReadWriteMode) override;

private:
    const int pixelStride = 4;
    const int lineStride;
    juce::HeapBlock<uint8_t> copy;
};

// A framework image's pixels over a buffer already in the framework's layout (see wrapAsImage): drawing
// changes the buffer itself. Neither owns nor retains the buffer.
class ImageRGBAPixelDataNoCopy : public juce::ImagePixelData
{
public:
    explicit ImageRGBAPixelDataNoCopy (SxSmartPtr& buffer);

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData& data, int x, int y, juce::Image::BitmapData::ReadWriteMode) override;

private:
    const int pixelStride = 4;
    const int lineStride;
    SxSmartPtr& buffer;
};

// A framework image that takes a buffer over in place of copying it (a freshly decoded picture): the
// pixels are premultiplied where they are, and the image keeps the buffer alive. The buffer then holds
// the framework's layout: nothing else may use it. clone() copies.
class ImageRGBAPixelDataTaken : public juce::ImagePixelData
{
public:
    explicit ImageRGBAPixelDataTaken (SxRef<SxImageRgbaBytes> buffer);
    // Takes over a buffer whose pixels already hold the framework's layout (premultiplyRowForFramework).
    static juce::ImagePixelData::Ptr alreadyPremultiplied (SxRef<SxImageRgbaBytes> buffer);

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData& data, int x, int y, juce::Image::BitmapData::ReadWriteMode) override;

private:
    struct AlreadyPremultiplied {};
    ImageRGBAPixelDataTaken (SxRef<SxImageRgbaBytes> buffer, AlreadyPremultiplied);

    const int pixelStride = 4;
    const int lineStride;
    SxRef<SxImageRgbaBytes> buffer;
};

// What image writers take in place of a system image: the buffer's straight colour as rows of
// R, G, B, A bytes, width * 4 bytes per row, rows back to back.
std::vector<uint8_t> exportRgbaRows (const SxSmartPtr& image);

// One row of width pixels from A, R, G, B to R, G, B, A (writers that stream row by row).
void convertRowToRgba (const uint8_t* argbRow, int width, uint8_t* rgbaOut) noexcept;
// The reverse: width pixels R, G, B, A to A, R, G, B.
void convertRowFromRgba (const uint8_t* rgbaRow, int width, uint8_t* argbOut) noexcept;
