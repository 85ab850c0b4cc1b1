#pragma once

#include <juce_core/juce_core.h>

// One choice of a brush-stroke effect's Brush Style list: where its atlas lies in the resource pack
// and how it scales the automatic grid.
struct BrushAtlasEntry
{
    juce::String group;        // resource-pack group of the atlas image and its index
    juce::String image;        // item name of the atlas image
    juce::String index;        // item name of the atlas index text
    float densityFactor = 1.0f;
    float sizeFactor = 1.0f;
    float bristleFactor = 1.0f;
};
