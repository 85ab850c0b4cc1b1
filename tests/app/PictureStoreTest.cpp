/*
 * Checks the picture store's listing and reading functions against SQLite files that the tests
 * build themselves. Each test first opens a ScopedTemporaryHome, then usually fills a store with
 * writeStore, which masks the values, and calls the functions under test with a table and a store
 * name. The helpers use SQLite directly, so what the functions return or create is compared with
 * bytes and tables they had no part in.
 */
#include "app/PictureStore.h"
#include "core/system/SystemInfo.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>
#include <string>

namespace
{
    const char* const table = "brushPictures";
    const char* const storeName = "Pictures.db";

    // The image starts uncleared, so clear has to set every pixel. PNG is lossless, which lets a
    // test compare a decoded pixel exactly.
    juce::MemoryBlock pngBytes (int w, int h, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, w, h, false);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // Writes rows as the store's files hold them: the value bytes combined with the mask.
    void writeStore (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& rows)
    {
        const juce::File file (getAppSupportFilePath (storeName));
        // A failed ASSERT returns from this helper only; the calling test runs on.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        sqlite3* db = nullptr;
        ASSERT_EQ (sqlite3_open (file.getFullPathName().toRawUTF8(), &db), SQLITE_OK);
        // Table names cannot be bound as parameters, so the name is joined into the SQL. The
        // statement fails if the table exists, so call writeStore once per home.
        const auto create = juce::String ("CREATE TABLE ") + table + "(key TEXT PRIMARY KEY, value BLOB)";
        ASSERT_EQ (sqlite3_exec (db, create.toRawUTF8(), nullptr, nullptr, nullptr), SQLITE_OK);
        for (const auto& [key, bytes] : rows)
        {
            // The rows are const, so a copy is masked. XOR with the same mask a second time
            // restores the bytes.
            juce::MemoryBlock masked (bytes);
            for (size_t i = 0; i < masked.getSize(); ++i)
                static_cast<uint8_t*> (masked.getData())[i] ^= pictureStoreValueMask;
            sqlite3_stmt* insert = nullptr;
            const auto sql = juce::String ("INSERT INTO ") + table + " VALUES (?, ?)";
            ASSERT_EQ (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &insert, nullptr), SQLITE_OK);
            sqlite3_bind_text (insert, 1, key.toRawUTF8(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob (insert, 2, masked.getData(), (int) masked.getSize(), SQLITE_TRANSIENT);
            // EXPECT, not ASSERT, so a refused row, such as a duplicate key, still reaches
            // finalize and close.
            EXPECT_EQ (sqlite3_step (insert), SQLITE_DONE);
            sqlite3_finalize (insert);
        }
        sqlite3_close (db);
    }

    bool tableExists (const juce::String& name)
    {
        sqlite3* db = nullptr;
        // Read-only without the create flag: a missing file fails to open, so this check cannot
        // itself create the store it asks about.
        if (sqlite3_open_v2 (getAppSupportFilePath (storeName).toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        {
            // SQLite usually hands back a handle even when opening fails, and it must be closed.
            sqlite3_close (db);
            return false;
        }
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2 (db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &query, nullptr);
        sqlite3_bind_text (query, 1, name.toRawUTF8(), -1, SQLITE_TRANSIENT);
        const bool found = sqlite3_step (query) == SQLITE_ROW;
        sqlite3_finalize (query);
        sqlite3_close (db);
        return found;
    }
}

TEST (PictureStore, ListsKeysAndReadsMaskedPictures)
{
    ScopedTemporaryHome home;
    const auto png = pngBytes (6, 4, juce::Colour (200, 40, 10));
    // The explicit lengths, 4 and 13, leave out the literals' terminating zeros.
    writeStore ({ { "first", png }, { "tiny", juce::MemoryBlock ("\x89PNG", 4) }, { "junk", juce::MemoryBlock ("not a picture", 13) } });

    // Insertion order is expected; sorted keys would put "junk" before "tiny".
    EXPECT_EQ (listDatabaseKeys (table, storeName), juce::StringArray ({ "first", "tiny", "junk" }));
    EXPECT_EQ (readDatabaseValue ("first", table, storeName), png);

    const auto image = readDatabaseImage ("first", table, storeName);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 6);
    EXPECT_EQ (image.getHeight(), 4);
    EXPECT_EQ (image.getPixelAt (3, 2), juce::Colour (200, 40, 10));

    // Four bytes, undecodable bytes and a missing key give no picture.
    EXPECT_EQ (readDatabaseValue ("tiny", table, storeName).getSize(), 4u);
    EXPECT_FALSE (readDatabaseImage ("tiny", table, storeName).isValid());
    EXPECT_FALSE (readDatabaseImage ("junk", table, storeName).isValid());
    EXPECT_EQ (readDatabaseValue ("missing", table, storeName).getSize(), 0u);
    EXPECT_FALSE (readDatabaseImage ("missing", table, storeName).isValid());
}

TEST (PictureStore, MissingStoreAndTableAreCreatedEmpty)
{
    ScopedTemporaryHome home;
    // Must come before the first listing, which creates the file.
    EXPECT_FALSE (juce::File (getAppSupportFilePath (storeName)).existsAsFile());
    EXPECT_TRUE (listDatabaseKeys ("palettes", storeName).isEmpty());
    EXPECT_TRUE (juce::File (getAppSupportFilePath (storeName)).existsAsFile());
    EXPECT_TRUE (tableExists ("palettes"));
    // Here the file already exists, and reading an image adds the absent table.
    EXPECT_FALSE (readDatabaseImage ("any", "other", storeName).isValid());
    EXPECT_TRUE (tableExists ("other"));
}

TEST (PictureStore, TableNamesOtherThanPlainIdentifiersAreRefused)
{
    ScopedTemporaryHome home;
    writeStore ({ { "first", pngBytes (2, 2, juce::Colours::red) } });
    // Run as SQL, this name would drop the table; the tableExists check below shows it survived.
    EXPECT_TRUE (listDatabaseKeys (juce::String (table) + "; DROP TABLE " + table, storeName).isEmpty());
    EXPECT_EQ (readDatabaseValue ("first", juce::String (table) + " --", storeName).getSize(), 0u);
    EXPECT_TRUE (tableExists (table));
    // The plain name still finds the row, so the empty results above come from the refused names,
    // not an empty store.
    EXPECT_EQ (listDatabaseKeys (table, storeName).size(), 1);
}

TEST (PictureStore, KeysThatAreNotValidUtf8ListAsValidTextAndReadTheirValues)
{
    ScopedTemporaryHome home;
    // Also creates the table that the raw inserts below need.
    writeStore ({ { "first", pngBytes (2, 2, juce::Colours::red) } });
    // Keys the file holds as raw bytes: a lone continuation byte and a cut two-byte sequence.
    const std::string rawKeys[] = { std::string ("\x80", 1), std::string ("ab\xc3", 3) };
    {
        sqlite3* db = nullptr;
        ASSERT_EQ (sqlite3_open (getAppSupportFilePath (storeName).toRawUTF8(), &db), SQLITE_OK);
        for (const auto& raw : rawKeys)
        {
            sqlite3_stmt* insert = nullptr;
            const auto sql = juce::String ("INSERT INTO ") + table + " VALUES (?, ?)";
            ASSERT_EQ (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &insert, nullptr), SQLITE_OK);
            sqlite3_bind_text (insert, 1, raw.data(), (int) raw.size(), SQLITE_TRANSIENT);
            // Stored without the mask, unlike writeStore's values.
            sqlite3_bind_blob (insert, 2, raw.data(), (int) raw.size(), SQLITE_TRANSIENT);
            EXPECT_EQ (sqlite3_step (insert), SQLITE_DONE);
            sqlite3_finalize (insert);
        }
        sqlite3_close (db);
    }

    const auto keys = listDatabaseKeys (table, storeName);
    ASSERT_EQ (keys.size(), 3);
    // Index 0 is "first", so keys[i] pairs with rawKeys[i - 1]: sizes 1 and 3.
    for (int i = 1; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (keys[i].toRawUTF8(), std::numeric_limits<int>::max()));
        // The listed text, not the raw bytes, is the key here, so it must lead back to its row.
        // The read applies the mask to the unmasked value, and the loop below applies it again to
        // get the raw bytes.
        const auto value = readDatabaseValue (keys[i], table, storeName);
        ASSERT_EQ (value.getSize(), rawKeys[i - 1].size());
        for (size_t b = 0; b < value.getSize(); ++b)
            EXPECT_EQ ((uint8_t) (static_cast<const uint8_t*> (value.getData())[b] ^ pictureStoreValueMask), (uint8_t) rawKeys[i - 1][b]);
    }
}
