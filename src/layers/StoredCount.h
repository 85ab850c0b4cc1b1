#pragma once

#include <juce_core/juce_core.h>

// A count read from a stored record whose items each need an entry of the same record: the stored
// integer (default 0), never more than the entries the record holds, so a damaged count cannot make a
// reader loop or allocate beyond the data.
inline int storedCountBoundedByEntries (juce::PropertySet& set, juce::StringRef key)
{
    const int stored = set.getIntValue (key, 0);
    return juce::jlimit (0, set.getAllProperties().size(), stored);
}
