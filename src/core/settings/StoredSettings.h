#pragma once

#include <juce_core/juce_core.h>

// Numbers read from a settings file (a framework properties set read from disk). The framework's
// getters parse with its own number parser, which overflows on long digit runs; these read as they do
// (leading spaces, a sign, digits; text without digits reads 0), a value past the int range saturating.
namespace StoredSettings
{
    // The default when the key is missing.
    int getInt (const juce::PropertySet& set, juce::StringRef key, int defaultValue);
    // A non-zero integer, as the framework stores true ("1"); the default when the key is missing.
    bool getBool (const juce::PropertySet& set, juce::StringRef key, bool defaultValue);
    // A finite number; the default when the key is missing or holds no finite number.
    double getDouble (const juce::PropertySet& set, juce::StringRef key, double defaultValue);
}
