#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

// Writes a colour image as an opaque RGB PNG for a reviewer (alpha is dropped); true on success.
inline bool writeRgbaPng (const SxImageRgbaBytes& image, const juce::File& file)
{
    juce::Image out (juce::Image::RGB, image.getWidth(), image.getHeight(), false);
    {
        const juce::Image::BitmapData data (out, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const uint8_t* row = image.getRow (y);
            for (int x = 0; x < image.getWidth(); ++x)
                data.setPixelColour (x, y, juce::Colour (row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]));
        }
    }
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (out, stream);
}
