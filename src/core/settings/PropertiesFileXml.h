#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The framework's XML properties file form (<PROPERTIES><VALUE name="..." val="..."/>..., a value that
// is XML stored as the element's child), read through the hostile-input XML parser (OutsideXml) instead
// of the framework's, which hangs or reads past the end on damaged files. Files stay readable by either:
// a value whose XML the framework's own reader would crash on or misread (an element after text, names
// beyond its identifier characters) is written as text instead of as a child.
namespace PropertiesFileXml
{
    // Larger files are damaged: they read as empty.
    constexpr juce::int64 maxFileBytes = 16 << 20;

    // Adds the file's pairs to the set; false (and nothing added) when the file is missing, too large
    // or not a properties file.
    bool load (const juce::File& file, juce::PropertySet& set);

    // Writes every pair of the set; false when the file could not be written.
    bool save (const juce::File& file, const juce::PropertySet& set);

    // A stored value read as XML with the hostile-input parser (the framework's getXmlValue parses it
    // with its own); null when the value is not well-formed XML.
    std::unique_ptr<juce::XmlElement> parseValue (const juce::String& value);

    // A value that is XML as the framework's properties file reads it back: on one line, no header.
    juce::String valueText (const juce::XmlElement& element);
}
