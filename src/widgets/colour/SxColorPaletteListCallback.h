#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <vector>

// Told when the user chooses a palette in the palette list.
class SxColorPaletteListCallback
{
public:
    virtual ~SxColorPaletteListCallback() = default;
    virtual void paletteChosen (const juce::String& name, std::vector<PackedColor> colours) = 0;
};
