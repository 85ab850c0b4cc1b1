#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>

// The picture an image writer takes: its size, whether it has transparency, its pixels read one row at a
// time as straight R, G, B, A bytes, and the properties the writers read ("resX", "resY", "markerCount",
// "Marker<n>", "MarkerData<n>"; see JpegImageWriter and PngImageWriter).
// A clear colour pixel (alpha 0) reads as 0, 0, 0, 0, so it is black where the file has no alpha.
class ImageWriteSource
{
public:
    enum class Layout
    {
        rgb,           // opaque colour
        argb,          // colour with alpha
        singleChannel  // a mask: white with the mask as alpha
    };

    // A framework image; its properties are copied. ARGB pixels are un-premultiplied: each colour byte
    // times 255 divided by alpha (integer division), at most 255.
    explicit ImageWriteSource (const juce::Image& image);

    // A system image (straight colour, A, R, G, B in memory), read while the source lives. hasAlpha false
    // writes it as opaque colour.
    ImageWriteSource (const SxImageRgbaBytes& image, juce::NamedValueSet properties, bool hasAlpha = true);

    ~ImageWriteSource();

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    Layout getLayout() const noexcept { return layout; }
    const juce::NamedValueSet& getProperties() const noexcept { return properties; }

    // Row y (0 at the top) as width * 4 bytes R, G, B, A.
    void readRow (int y, uint8_t* rgbaOut) const noexcept;

    // Row y as width * 3 bytes R, G, B: readRow without the alpha.
    void readRgbRow (int y, uint8_t* rgbOut) const noexcept;

    // For a system image written as opaque colour, its own row y (A, R, G, B; the alpha bytes mean
    // nothing), which encoders may read in place; nullptr for every other source.
    const uint8_t* getOpaqueArgbRow (int y) const noexcept;

private:
    void readRowSpan (int y, int x0, int count, uint8_t* rgbaOut) const noexcept;

    int width = 0, height = 0;
    Layout layout = Layout::rgb;
    juce::NamedValueSet properties;
    juce::Image frameworkImage;
    std::unique_ptr<juce::Image::BitmapData> bitmap;
    const SxImageRgbaBytes* systemImage = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ImageWriteSource)
};
