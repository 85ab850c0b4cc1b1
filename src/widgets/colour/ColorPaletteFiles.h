#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

class ColorHistory;

// Saved colour palettes: "<name>.tpl" (property-list XML, CRLF, "totalColors" first) with a 200 x 200
// JPEG preview "<name>.jpg" beside it, in the "ColorPalettes" folder of the application's data folder.
namespace ColorPaletteFiles
{
    constexpr int previewSide = 200;
    constexpr float previewQuality = 0.8f;

    /** <application data folder>/ColorPalettes; not created here. */
    juce::File getFolder();

    /** The preview beside a palette file: its name with the extension "jpg". */
    juce::File previewFor (const juce::File& paletteFile);

    /** The palette's preview decoded by the project's own decoders; invalid when it is missing, larger
        than maxPreviewBytes or does not decode. */
    constexpr juce::int64 maxPreviewBytes = 4 * 1024 * 1024;
    juce::Image loadPreview (const juce::File& paletteFile);

    /** Replaces the palette and preview of that name in the folder (created when missing). An empty
        name (it would be a hidden file never listed) writes nothing and gives false; write failures are not reported otherwise. */
    bool write (const juce::File& folder, const juce::String& name, const ColorHistory& history);

    /** The colours of a palette file: none when it is not XML; "totalColors" defaults to 27, channels
        to 255 (low 8 bits kept); a damaged count reads at most 1024. */
    std::vector<PackedColor> read (const juce::File& paletteFile);
    std::vector<PackedColor> readBytes (const void* data, size_t size);

    /** The "*.tpl" files of the folder (letter case ignored), in listing order, no sub-folders. */
    juce::Array<juce::File> scan (const juce::File& folder);
}
