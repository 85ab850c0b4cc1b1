#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

struct sqlite3;

// The key and value store of pictures that the database mode of the image lists reads: an SQLite file in
// the application's data folder with one table per list, "(key TEXT PRIMARY KEY, value BLOB)". Each value
// is the bytes of an image file combined byte by byte with a one-byte mask by exclusive-or. The
// application never writes rows; it creates a missing table. Every call opens the file, works and closes
// it again. A file that cannot be opened gives no keys, an empty value and a null image.
//
// Table names are the lists' own constants; a name that is not a plain identifier (letters, digits,
// underscores) is refused, as if the table were empty.

/** The mask every stored byte was combined with. */
constexpr uint8_t pictureStoreValueMask = 0xA5;

/** The keys of the table, in the order the query gives them. */
juce::StringArray listDatabaseKeys (const juce::String& table, const juce::String& databaseFile);

/** Creates the table in the open database when it is missing. */
void createKeyValueTable (sqlite3* database, const juce::String& table);

/** One value with the mask removed; empty when the key is missing. */
juce::MemoryBlock readDatabaseValue (const juce::String& key, const juce::String& table, const juce::String& databaseFile);

/** One value decoded as an image file by the system's own decoders; null when the key is missing or the
    bytes (4 or fewer, or an unknown format) do not decode. */
juce::Image readDatabaseImage (const juce::String& key, const juce::String& table, const juce::String& databaseFile);
