#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

// An integer of a stored record: the default when the key is missing; otherwise read as the framework
// reads it (leading spaces, a sign, decimal digits; no digits reads 0), except that a value past the
// int range saturates instead of wrapping.
inline int readStoredInt (const juce::PropertySet& set, juce::StringRef key, int defaultValue)
{
    if (! set.containsKey (key))
        return defaultValue;
    const auto text = set.getValue (key).toStdString();
    const long long value = std::strtoll (text.c_str(), nullptr, 10);
    return (int) std::clamp (value, (long long) INT_MIN, (long long) INT_MAX);
}

// A count read from a stored record whose items each need an entry of the same record: the stored
// integer (default 0), never more than the entries the record holds, so a damaged count cannot make a
// reader loop or allocate beyond the data.
inline int storedCountBoundedByEntries (const juce::PropertySet& set, juce::StringRef key)
{
    // The framework offers the entries only through a non-const accessor; they are only counted here.
    const int entries = const_cast<juce::PropertySet&> (set).getAllProperties().size();
    return juce::jlimit (0, entries, readStoredInt (set, key, 0));
}
