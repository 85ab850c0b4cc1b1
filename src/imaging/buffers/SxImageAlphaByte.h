#pragma once

#include "imaging/buffers/SxSmartPtr.h"

struct SxBox;
class SxPropertySet;

// One byte per pixel (0..255): masks and grey planes. Always owns its bytes.
class SxImageAlphaByte : public SxSmartPtr
{
public:
    SxImageAlphaByte (int width, int height);            // zero-filled
    explicit SxImageAlphaByte (const juce::Image& image); // grey average of a framework image
    ~SxImageAlphaByte() override;

    size_t getBytesPerPixel() const noexcept override { return 1; }

    // output becomes a new ARGB framework image of opaque greys (v, v, v).
    void toImage (juce::Image& output) const;

    uint8_t* getRow (int y) const noexcept { return pixels + (size_t) width * (size_t) y; }
    uint8_t& at (int x, int y) const noexcept { return pixels[(size_t) y * (size_t) width + (size_t) x]; }

    // Sets the box's bytes (inclusive, truncated to integers) to value; no clipping; nothing for an empty
    // box, the unset box included (unlike SxSmartPtr::fillBox, which clips and fills the whole image).
    void fillBox (const SxBox& box, uint8_t value) noexcept;

    // Stored forms in a property set, as for SxImageRgbaBytes with one byte per pixel.
    virtual bool saveToPropertySet (SxPropertySet& set, const juce::String& key, bool raw) const;
    static SxImageAlphaByte* loadFromPropertySet (const SxPropertySet& set, const juce::String& key, bool raw);

    // Replaces the buffer with one from allocateZeroed (the old one is freed).
    void adoptPixels (uint8_t* newPixels, int newWidth, int newHeight) noexcept;

    // Hands the buffer to the caller (free it with freePixels or give it to adoptPixels); the image is 0 x 0.
    uint8_t* detachPixels() noexcept;
};
