#pragma once

#include <juce_core/juce_core.h>

// The framework's XML properties file form (<PROPERTIES><VALUE name="..." val="..."/>..., a value that
// is XML stored as the element's child), read through the hostile-input XML parser (OutsideXml) instead
// of the framework's, which hangs or reads past the end on damaged files. Files stay readable by either.
namespace PropertiesFileXml
{
    // Larger files are damaged: they read as empty.
    constexpr juce::int64 maxFileBytes = 16 << 20;

    // Adds the file's pairs to the set; false (and nothing added) when the file is missing, too large
    // or not a properties file.
    bool load (const juce::File& file, juce::PropertySet& set);

    // Writes every pair of the set; false when the file could not be written.
    bool save (const juce::File& file, const juce::PropertySet& set);
}
