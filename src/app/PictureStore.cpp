/*
 * Reads masked pictures from SQLite tables. Both readers go through openStore, which checks the
 * table name, opens the file and creates the table, then hands back a connection that closes
 * itself when the caller returns. readDatabaseImage builds on readDatabaseValue, which fetches the
 * bytes and removes the mask before they reach the decoder. No state is kept between calls.
 */
#include "app/PictureStore.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "core/storage/OutsideText.h"
#include "core/system/SystemInfo.h"

#include <sqlite3.h>

#include <memory>

namespace
{
    // SQLite's answer when a statement must be prepared again after the schema changed.
    constexpr int schemaChanged = SQLITE_SCHEMA;
    // Counts attempts in total, the first one included.
    constexpr int maxSchemaRetries = 8;

    bool isPlainIdentifier (const juce::String& name)
    {
        // SQLite cannot bind a table name as a parameter, so the name is joined into the SQL text.
        // This test keeps quotes, spaces and semicolons out of it: "list_1" passes, "list 1" and
        // an empty name do not.
        return name.isNotEmpty() && name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    }

    struct DatabaseCloser
    {
        void operator() (sqlite3* db) const noexcept { sqlite3_close (db); }
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

    // Opens the store for reading and writing (created when missing) and makes sure the table exists.
    Database openStore (const juce::String& table, const juce::String& databaseFile)
    {
        if (! isPlainIdentifier (table))
            return {};
        const juce::File file (getAppSupportFilePath (databaseFile));
        // SQLite creates a missing file but not a missing folder.
        if (! file.getParentDirectory().createDirectory())
            return {};
        sqlite3* raw = nullptr;
        const int status = sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &raw,
                                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // SQLite can return a handle even when opening fails, and it still has to be closed, so db
        // takes ownership before the status is tested.
        Database db (raw);
        if (status != SQLITE_OK)
            return {};
        createKeyValueTable (db.get(), table);
        return db;
    }
}

void createKeyValueTable (sqlite3* database, const juce::String& table)
{
    if (database == nullptr || ! isPlainIdentifier (table))
        return;
    const auto sql = "CREATE TABLE " + table + "(key TEXT PRIMARY KEY, value BLOB)";
    sqlite3_exec (database, sql.toRawUTF8(), nullptr, nullptr, nullptr); // fails harmlessly when it exists
}

juce::StringArray listDatabaseKeys (const juce::String& table, const juce::String& databaseFile)
{
    juce::StringArray keys;
    auto db = openStore (table, databaseFile);
    if (db == nullptr)
        return keys;

    sqlite3_stmt* statement = nullptr;
    const auto sql = "select * from " + table;
    if (sqlite3_prepare_v2 (db.get(), sql.toRawUTF8(), -1, &statement, nullptr) != SQLITE_OK)
        return keys;
    while (sqlite3_step (statement) == SQLITE_ROW)
    {
        // The text is fetched before its length is asked for below, so that the byte count belongs
        // to the UTF-8 form.
        const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, 0));
        if (text == nullptr)
            break;
        // Keys come from the file: any bytes, carried as valid text that gives them back (OutsideText).
        keys.add (OutsideText::fromBytes (text, (size_t) sqlite3_column_bytes (statement, 0)));
    }
    // Must come before db goes out of scope: sqlite3_close refuses to close a connection that
    // still has an open statement.
    sqlite3_finalize (statement);
    return keys;
}

juce::MemoryBlock readDatabaseValue (const juce::String& key, const juce::String& table, const juce::String& databaseFile)
{
    juce::MemoryBlock value;
    auto db = openStore (table, databaseFile);
    if (db == nullptr)
        return value;

    const auto sql = "SELECT value FROM " + table + " WHERE key = ?";
    for (int attempt = 0; attempt < maxSchemaRetries; ++attempt)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2 (db.get(), sql.toRawUTF8(), -1, &statement, nullptr) != SQLITE_OK)
            break;
        // Turns the key back into the bytes held in the file, so a key from listDatabaseKeys finds
        // its own row. SQLITE_TRANSIENT makes SQLite take its own copy of them.
        const auto keyBytes = OutsideText::storedBytesOf (key);
        sqlite3_bind_text (statement, 1, keyBytes.data(), (int) keyBytes.size(), SQLITE_TRANSIENT);
        if (sqlite3_step (statement) == SQLITE_ROW)
        {
            // This pointer is valid only until the statement is finalized, so the bytes are copied
            // into value first.
            const void* bytes = sqlite3_column_blob (statement, 0);
            const int count = sqlite3_column_bytes (statement, 0);
            value.reset();
            if (bytes != nullptr && count > 0)
                value.append (bytes, (size_t) count);
        }
        // sqlite3_finalize repeats the error of the last step, which is how a schema change shows
        // up here. Only that result prepares a new statement; a found row, a missing key or
        // another error ends the loop.
        if (sqlite3_finalize (statement) != schemaChanged)
            break;
    }

    auto* data = static_cast<uint8_t*> (value.getData());
    // Exclusive-or with the same mask undoes itself: a stored 0x5A becomes 0xFF. An empty value
    // skips the loop.
    for (size_t i = 0; i < value.getSize(); ++i)
        data[i] ^= pictureStoreValueMask;
    return value;
}

juce::Image readDatabaseImage (const juce::String& key, const juce::String& table, const juce::String& databaseFile)
{
    const auto bytes = readDatabaseValue (key, table, databaseFile);
    if (bytes.getSize() <= 4)
        return {};
    SxRef<SxImageRgbaBytes> decoded = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (bytes.getData(), bytes.getSize()));
    if (! decoded || decoded->isEmpty())
        return {};
    juce::Image image;
    decoded->toImage (image);
    return image;
}
