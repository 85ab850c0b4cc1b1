#pragma once

#include "imaging/output/ImageWriter.h"

#include <cstdint>
#include <vector>

// JPEG 2000 (a JP2 file) through OpenJPEG: 8-bit sRGB, three components for an opaque picture and four
// (the fourth marked as straight alpha) otherwise, tiles of 1024 x 1024 fed one band of rows at a time.
// Quality 1 (the default) is lossless: the reversible 5/3 wavelet, bit-exact on decoding. Below 1 the
// irreversible 9/7 wavelet at a compression ratio of 2 + 98 (1 - quality)^2 : 1 (100:1 at quality 0, about
// 6:1 at 0.8). The picture's resolution ("resX", "resY", dots per inch, 72 when absent or not a positive
// number) goes into a resolution box ("res " with capture and display resolution) inside the header box.
class Jpeg2000ImageWriter : public ImageWriter
{
public:
    juce::String getFormatName() const override { return "JPEG2000"; }
    bool write (const ImageWriteSource& source, juce::OutputStream& out) override;

    // 0 to 1; values outside are limited to that range.
    void setQuality (float newQuality) noexcept { quality = newQuality; }
    float getQuality() const noexcept { return quality; }

    // The resolution box for the given dots per inch: numerator and denominator in pixels per metre times
    // a power of ten, vertical first (exposed for tests).
    static std::vector<uint8_t> makeResolutionBox (float dpiX, float dpiY);

    // Puts box (a whole box, header included) at the end of the contents of the file's "jp2h" box and
    // fixes that box's length. False when the file has no such box at its top level.
    static bool insertIntoHeaderBox (std::vector<uint8_t>& file, const std::vector<uint8_t>& box);

    // Puts the resolution box back into a JP2 file whose header box lost it (exiv2 rewrites the header box
    // without it when it adds metadata). A file that has one is left alone. False when the file cannot be
    // read, has no header box or cannot be written.
    static bool restoreResolutionBox (const juce::File& file, float dpiX, float dpiY);

private:
    float quality = 1.0f;
};
