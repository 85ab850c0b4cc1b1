#pragma once

#include <juce_core/juce_core.h>

/** The order of preset names in the style browser: compared in lower case, runs of digits by their
    numeric value ("Preset 2" before "Preset 10"), and at the same position a digit before any other
    character. Equal texts by this rule fall back to their plain comparison, so the order is total. */
namespace PresetNaturalOrder
{
    /** Negative when a comes first, positive when b does, 0 for identical texts. */
    int compare (const juce::String& a, const juce::String& b);
    inline bool less (const juce::String& a, const juce::String& b) { return compare (a, b) < 0; }
}
