#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// What opening a photo keeps besides its pixels: the resolution the file states and its EXIF block.
// Resolution comes from the format's own field (JFIF density, PNG pHYs, TIFF resolution tags), else
// from the EXIF resolution, in dots per inch; 72 when none is stated or a value is not positive.
// The EXIF block is the file's EXIF data as a TIFF structure ("II*" or "MM*" first), kept for saving;
// empty when the file has none. Damaged or hostile input gives the defaults, never an error.
struct PhotoProperties
{
    float dpiX = 72.0f;
    float dpiY = 72.0f;
    juce::MemoryBlock exif;

    bool hasExif() const noexcept { return exif.getSize() > 0; }

    static constexpr float defaultDpi = 72.0f;

    // Reads the file's properties; a missing or unreadable file gives the defaults.
    static PhotoProperties readFromFile (const juce::File& file);

    // The format fields alone, from the file's first bytes; false when the data states none.
    // Units without a physical size (JFIF 0, PNG 0) state none.
    static bool readJfifDensity (const uint8_t* data, size_t size, float& dpiX, float& dpiY) noexcept;
    static bool readPngPhysicalSize (const uint8_t* data, size_t size, float& dpiX, float& dpiY) noexcept;
};
