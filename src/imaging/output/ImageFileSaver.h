#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/output/ImageSaveProperties.h"

// Writes a picture into an image file of the properties' type, with the resolution and the EXIF record,
// through the format's writer: into a temporary file beside the target, which replaces the target only
// once pixels and metadata are complete. A failed save leaves an existing target as it was.
namespace ImageFileSaver
{
    // hasAlpha false writes opaque colour (the alpha bytes are ignored). JPEG never holds alpha: callers
    // flatten transparent pictures first. On failure, error says why in a sentence for the user.
    bool save (const SxImageRgbaBytes& image, bool hasAlpha, const ImageSaveProperties& properties,
               const juce::File& target, juce::String& error);

    // Whether any pixel is less than opaque.
    bool hasTransparency (const SxImageRgbaBytes& image) noexcept;
}
