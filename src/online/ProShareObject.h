#pragma once

#include <juce_graphics/juce_graphics.h>

// One entry of the share panel: its text, icon and id.
class ProShareObject
{
public:
    virtual ~ProShareObject() = default;

    juce::String name { "Blank" };
    juce::Image icon { getPlaceholderIcon() };
    int id = 0;

    /** The 57 x 57 picture of an entry without an icon of its own. */
    static juce::Image getPlaceholderIcon();
};
