#pragma once

#include "imaging/buffers/SxSmartPtr.h"

namespace juce { class Component; }

/** Hears every colour a kit colour chip reports. */
class SxColorPickerCallback
{
public:
    virtual void colorChanged (juce::Component* source, PackedColor colour) = 0;

protected:
    ~SxColorPickerCallback() = default;
};
