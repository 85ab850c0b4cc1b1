#pragma once

#include <juce_core/juce_core.h>

// The file types images are saved as, with the names and extensions the save panel shows and gives.
enum class ImageFileType
{
    jpeg,
    jpeg2000,
    png,
    tiff
};

namespace ImageFileTypes
{
    // "JPEG", "JPEG2000", "PNG", "TIFF".
    juce::String getName (ImageFileType type);

    // The extension a saved file gets, without the dot: "jpg", "jp2", "png", "tiff".
    juce::String getExtension (ImageFileType type);
}
