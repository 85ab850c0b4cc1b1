#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace KitArtworkTool
{
    using Draw = std::function<void (juce::Graphics&, float w, float h)>;

    // A picture, or one slice of a wider one: the drawing covers fullWidth and the picture keeps the
    // columns from offset on (three-slice caps and centres are cut from one drawing).
    struct Picture
    {
        const char* name;
        int width;
        int height;
        Draw draw;
        int fullWidth = 0;
        int offset = 0;
    };

    // The colour picker's dialog pictures (ColourPickerPictures.cpp).
    std::vector<Picture> colourPickerPictures();
}
