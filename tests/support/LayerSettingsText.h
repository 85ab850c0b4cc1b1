#pragma once

#include "imaging/storage/SxPropertySet.h"
#include "layers/base/Layer.h"
#include "layers/base/SaveOptions.h"

// A layer's stored settings, and a set as "key=value" lines in stored order, for comparing two saves.
inline SxPropertySet savedSettings (const Layer& layer)
{
    SxPropertySet set;
    layer.saveSettings (set, SaveOptions());
    return set;
}

inline juce::String settingsText (SxPropertySet set)
{
    juce::String all;
    const auto& p = set.getAllProperties();
    for (int i = 0; i < p.size(); ++i)
        all << p.getAllKeys()[i] << "=" << p.getAllValues()[i] << "\n";
    return all;
}
