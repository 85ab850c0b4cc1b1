#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

class Layer;

// One entry of the layer catalogue: the prototypes offered to the user (owned by the layer registries),
// the name shown and used to find the entry, an icon and the sub-categories (whose own sub-category
// lists stay empty and whose icons are empty).
struct LayerCategory
{
    std::vector<Layer*> layers;
    juce::String name;
    juce::Image icon;
    std::vector<LayerCategory> subCategories;
};
