/*
 * Reads numbers from a property set through OutsideNumbers instead of the framework's getters;
 * getBool builds on getInt.
 */
#include "core/settings/StoredSettings.h"

#include "core/storage/OutsideNumbers.h"

int StoredSettings::getInt (const juce::PropertySet& set, juce::StringRef key, int defaultValue)
{
    if (! set.containsKey (key))
        return defaultValue;
    return OutsideNumbers::toInt (set.getValue (key));
}

bool StoredSettings::getBool (const juce::PropertySet& set, juce::StringRef key, bool defaultValue)
{
    // The default travels as 1 or 0, so a missing key gives it back unchanged.
    return getInt (set, key, defaultValue ? 1 : 0) != 0;
}

double StoredSettings::getDouble (const juce::PropertySet& set, juce::StringRef key, double defaultValue)
{
    double value = defaultValue;
    if (! set.containsKey (key) || ! OutsideNumbers::toFiniteDouble (set.getValue (key), value))
        return defaultValue;
    return value;
}
