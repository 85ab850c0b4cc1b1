#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's pictures, drawn by tools/kit-artwork at build time and compiled in as PNG files, looked up
// by name ("activity_spinner_png", ...). Kit artwork is drawn at half its pixel size.
namespace KitArtwork
{
    /** The PNG bytes of the named picture and their count, or nullptr and 0. */
    const void* findPng (const char* name, int& size) noexcept;

    /** The named picture decoded (cached), or a null image for an unknown name. */
    juce::Image load (const char* name);

    /** The application icon ("icon_png", 1024 x 1024) the alerts show. */
    juce::Image loadApplicationIcon();
}
