#pragma once

// A picture of the kit artwork tool, and the list that source files other than main.cpp add their
// pictures to (one static KitPictureGroup per file).

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <initializer_list>
#include <vector>

struct KitPicture
{
    using Draw = std::function<void (juce::Graphics&, float w, float h)>;

    // A picture, or one slice of a wider one: the drawing covers fullWidth and the picture keeps the
    // columns from offset on (three-slice caps and centres are cut from one drawing).
    const char* name;
    int width;
    int height;
    Draw draw;
    int fullWidth = 0;
    int offset = 0;
};

/** Pictures added by other source files, in name order. */
inline std::vector<KitPicture>& registeredKitPictures()
{
    static std::vector<KitPicture> pictures;
    return pictures;
}

struct KitPictureGroup
{
    KitPictureGroup (std::initializer_list<KitPicture> group)
    {
        auto& all = registeredKitPictures();
        all.insert (all.end(), group);
    }
};
