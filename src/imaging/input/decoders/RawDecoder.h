#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

// Camera raw files (NEF, CR2 and whatever else LibRaw recognises by content) through LibRaw:
// camera white balance, sRGB primaries, 8 bits per channel, LibRaw's default demosaic and brightness,
// turned upright as the camera recorded. Colours are LibRaw's rendering of the raw data.
struct RawDecoder
{
    // The decoded image, or an empty holder when the file does not decode. Throws only std::bad_alloc.
    static SxRef<SxImageRgbaBytes> decodeFile (const juce::File& file);
};
