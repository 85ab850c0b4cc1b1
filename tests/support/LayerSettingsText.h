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

// Every named value of the set replaced by `damage`, or removed where damage is empty: what a damaged or
// older file hands the loader.
inline void damageValues (SxPropertySet& set, juce::StringArray keys, const char* damage)
{
    for (const auto& key : keys)
    {
        if (*damage == 0)
            set.removeValue (key);
        else
            set.setValue (key, damage);
    }
}

// The layer's stored settings with every value damaged so.
inline SxPropertySet damagedSettings (const Layer& layer, const char* damage)
{
    auto set = savedSettings (layer);
    const auto keys = set.getAllProperties().getAllKeys();
    damageValues (set, keys, damage);
    return set;
}

// What a fresh layer saves after loading the stored settings: the same text when nothing is lost.
inline SxPropertySet savedAfterLoading (Layer& fresh, const SxPropertySet& stored)
{
    fresh.loadSettings (stored, SaveOptions());
    return savedSettings (fresh);
}
