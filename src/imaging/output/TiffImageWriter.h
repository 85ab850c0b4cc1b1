#pragma once

#include "imaging/output/ImageWriter.h"

// TIFF through libtiff: one image, 8 bits per sample, contiguous RGB for an opaque picture and RGB with
// unassociated (straight) alpha otherwise, LZW compression (5) with the horizontal predictor, strips of
// about 64 KB, and the resolution in dots per inch ("resX", "resY"; ResolutionProperties, 72 when absent;
// a value that is no positive number gives 72). The stream must allow setPosition (a file or memory
// stream), since libtiff patches the header after the pixels.
class TiffImageWriter : public ImageWriter
{
public:
    juce::String getFormatName() const override { return "TIFF"; }
    bool write (const ImageWriteSource& source, juce::OutputStream& out) override;

    // The libtiff compression scheme; 5 (LZW) by default. 1 writes the pixels uncompressed.
    void setCompression (int scheme) noexcept { compression = scheme; }
    int getCompression() const noexcept { return compression; }

private:
    int compression = 5;
};
