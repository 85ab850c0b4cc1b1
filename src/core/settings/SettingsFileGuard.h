#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Makes a settings file safe for the framework's properties file before it is opened: the file is read
// with our own readers (the XML form through PropertiesFileXml, the binary form through
// PropertiesFileBinary) and written back in the canonical form of the given storage format, so the
// framework's parsers only ever read our own output. Values the framework would take for XML and misread
// on its next save (text that starts like an element but is not well-formed) are dropped; values that are
// XML are written as the framework writes them. A file that cannot be read is moved aside as
// "<name>.damaged" (a copy is kept there too when values had to be dropped or repaired), with a line in
// the developer log, and the application starts with defaults.
namespace SettingsFileGuard
{
    enum class Outcome
    {
        absent,     // no file: nothing to do
        canonical,  // read, every value kept; rewritten only where its bytes were not the canonical form
        repaired,   // read and rewritten; some values dropped or escaped; the original copied aside
        movedAside, // unreadable: moved aside, the application starts with defaults
        unsafe      // neither rewritten nor moved aside: the framework must not read it
    };

    Outcome prepare (const juce::File& file, juce::PropertiesFile::StorageFormat format);

    // Where a damaged file goes: "<name>.damaged" beside it (numbered when that is taken).
    juce::File damagedCopyOf (const juce::File& file);

    // The set as the framework may read it back from an XML file: values that are XML in their
    // canonical text, values the framework would misparse dropped, characters XML cannot carry removed.
    // False when a key or value changed or went.
    bool makeSafeForFrameworkXml (juce::PropertySet& set);
}
