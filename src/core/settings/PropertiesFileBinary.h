#pragma once

#include <juce_core/juce_core.h>

// The framework's binary properties file form ("PROP", a little-endian pair count, then each key and
// value as zero-terminated UTF-8; "CPRP" and the same, gzipped), read with every length checked instead
// of through the framework's unchecked string reads. Text that is not valid UTF-8 is carried as the
// byte escapes of OutsideText, so what is read is always valid text.
namespace PropertiesFileBinary
{
    // Larger files (or larger unpacked contents) are damaged.
    constexpr juce::int64 maxFileBytes = 16 << 20;

    enum class Read
    {
        ok,
        repaired,  // read, but some text was not valid UTF-8 and was escaped
        notBinary, // no magic number: another form
        damaged    // a magic number, but a wrong count, a cut string, bytes after the pairs, too large
    };

    // Adds the pairs (pairs with an empty key are skipped, as the framework does); on notBinary and
    // damaged nothing is added.
    Read read (const void* data, size_t size, juce::PropertySet& set);

    // Writes every pair in the uncompressed form; false when the file could not be written.
    bool save (const juce::File& file, const juce::PropertySet& set);
}
