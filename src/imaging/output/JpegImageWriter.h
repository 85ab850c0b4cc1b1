#pragma once

#include "imaging/output/ImageWriter.h"

// Baseline JPEG through libjpeg: RGB, float DCT, optimised Huffman tables, a JFIF header with the
// picture's resolution in dots per inch (ResolutionProperties), then the extra markers the properties
// describe, in index order: "markerCount" (integer), "Marker<n>" (the marker code, 224 for APP0 ... 239
// for APP15, 254 for a comment) and "MarkerData<n>" (the payload without code and length, in the
// framework's base-64 form, Base64Block). An APP0 payload starting "JFIF\0" or "Adobe" is skipped, since
// libjpeg writes its own header. A marker with another code, a payload over 65533 bytes or undecodable
// data makes write return false before anything is written.
class JpegImageWriter : public ImageWriter
{
public:
    juce::String getFormatName() const override { return "JPEG"; }
    bool write (const ImageWriteSource& source, juce::OutputStream& out) override;

    // 0 to 1 (times 100, rounded, limited to 0..100 as libjpeg's quality). Negative (the default):
    // 0.85, which write then stores here.
    void setQuality (float newQuality) noexcept { quality = newQuality; }
    float getQuality() const noexcept { return quality; }

    // The encoder's trade-offs, both true by default (the framework writer's settings): the float DCT and
    // Huffman tables optimised for the picture, which takes a second pass over coefficients buffered for the
    // whole picture. Off: the integer DCT and the standard tables, written in one pass over the rows.
    void setBestCompression (bool best) noexcept { bestCompression = best; }

    static constexpr size_t maxMarkerPayload = 65533;

private:
    float quality = -1.0f;
    bool bestCompression = true;
};
