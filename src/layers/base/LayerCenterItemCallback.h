#pragma once

#include <juce_core/juce_core.h>

// What a row's name item tells its row: the name was edited.
class LayerCenterItemCallback
{
public:
    virtual ~LayerCenterItemCallback() = default;
    /** The edited name (possibly empty). */
    virtual void layerNameEdited (const juce::String& text) = 0;
};
