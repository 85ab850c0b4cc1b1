#pragma once

#include "imaging/output/ImageWriter.h"

// PNG through libpng: 8 bits per channel, RGB for an opaque picture and RGB with alpha otherwise, no
// interlace, significant bits 8, and a pHYs chunk in every file with the picture's resolution in pixels
// per metre (ResolutionProperties; 72 dots per inch, the default, gives 2835).
class PngImageWriter : public ImageWriter
{
public:
    juce::String getFormatName() const override { return "PNG"; }
    bool write (const ImageWriteSource& source, juce::OutputStream& out) override;
};
