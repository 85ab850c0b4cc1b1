/*
 * Copies each mask byte into the red, green and blue of an opaque pixel, so 0 shows as black and
 * 255 as white, and encodes the result.
 */
#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"

#include <juce_graphics/juce_graphics.h>

// Writes an alpha mask as a grey PNG for a reviewer; true on success.
inline bool writeMaskPng (const SxImageAlphaByte& mask, const juce::File& file)
{
    juce::Image image (juce::Image::RGB, mask.getWidth(), mask.getHeight(), false);
    {
        // The inner scope ends the pixel access before the encoder reads the image.
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < mask.getHeight(); ++y)
        {
            const uint8_t* row = mask.getRow (y);
            for (int x = 0; x < mask.getWidth(); ++x)
                data.setPixelColour (x, y, juce::Colour (row[x], row[x], row[x]));
        }
    }
    // A FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
