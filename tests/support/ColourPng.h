#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

// Writes a colour image (bytes alpha, red, green, blue, straight colour) as a PNG for a reviewer. With a
// background colour the picture is laid over it and written opaque; true on success.
inline bool writeColourPng (const SxImageRgbaBytes& image, const juce::File& file,
                            juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image picture (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    {
        const juce::Image::BitmapData data (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const uint8_t* p = image.getRow (y);
            for (int x = 0; x < image.getWidth(); ++x, p += 4)
            {
                const auto colour = juce::Colour (p[1], p[2], p[3], p[0]);
                data.setPixelColour (x, y, background.isTransparent() ? colour : background.overlaidWith (colour));
            }
        }
    }
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (picture, out);
}
