#pragma once

#include <juce_core/juce_core.h>

/** The favourite presets, stored as their base names each followed by ";" ("presetFavString"). */
namespace PresetFavourites
{
    constexpr const char* settingsKey = "presetFavString";

    /** The names of a stored text: trimmed, split at ";", empty pieces and text after the last ";"
        left out. */
    juce::StringArray parse (const juce::String& stored);
    /** Every name followed by ";". */
    juce::String join (const juce::StringArray& names);
}
