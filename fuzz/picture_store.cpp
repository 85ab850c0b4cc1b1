// The picture store of the image lists: an SQLite file whose bytes are the input, its keys listed and
// every value read back and decoded.

#include "FuzzSupport.h"

#include "app/PictureStore.h"
#include "core/system/SystemInfo.h"
#include "support/ImageFixtures.h"

#include <sqlite3.h>

#include <cstdlib>

namespace
{
    // The INSERT text in the seeds spells this name out again, so the two must change together.
    const char* const table = "brushPictures";
    const char* const storeName = "Pictures.db";

    // The data folder of the process, moved into a temporary folder of its own (removed at exit).
    struct TemporaryDataRoot
    {
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("fuzz-picture-store", {});
        // Redirects the configuration folder for the whole process, so runs do not touch the
        // user's own store.
        TemporaryDataRoot() { setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1); }
        ~TemporaryDataRoot() { folder.deleteRecursively(); }
    };

    juce::File storeFile()
    {
        // Must come before the path is asked for: constructing the root sets the variable that
        // moves the data folder.
        static const TemporaryDataRoot root;
        return juce::File (getAppSupportFilePath (storeName));
    }
}

VELIMORA_FUZZ_SEEDS (picture_store)
{
    const auto file = storeFile();
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    ImageFixtures::PngContent png { 2, 1, 2, 8, false, { 255, 0, 0, 0, 0, 255 }, {}, {} };
    juce::MemoryBlock masked = ImageFixtures::makePng (png);
    // Values are stored XORed with a mask. Applying the same mask again restores the byte, so the
    // PNG is masked here for the reader to undo.
    for (size_t i = 0; i < masked.getSize(); ++i)
        static_cast<uint8_t*> (masked.getData())[i] ^= pictureStoreValueMask;

    sqlite3* db = nullptr;
    sqlite3_open (file.getFullPathName().toRawUTF8(), &db);
    createKeyValueTable (db, table);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2 (db, "INSERT INTO brushPictures VALUES (?, ?)", -1, &insert, nullptr);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bound bytes.
    sqlite3_bind_text (insert, 1, "first", -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob (insert, 2, masked.getData(), (int) masked.getSize(), SQLITE_TRANSIENT);
    sqlite3_step (insert);
    // The statement goes before the connection, since sqlite3_close refuses while one is open; the
    // file is read only after the close.
    sqlite3_finalize (insert);
    sqlite3_close (db);
    const auto bytes = ImageFixtures::readAll (file);
    file.deleteFile();
    return { FuzzSupport::bytesOf (bytes) };
}

VELIMORA_FUZZ_TARGET (picture_store)
{
    const auto file = storeFile();
    file.getParentDirectory().createDirectory();
    ImageFixtures::write (file, data, size);
    const auto keys = listDatabaseKeys (table, storeName);
    // A damaged store may list many keys; reading at most eight keeps a run short.
    for (int i = 0; i < keys.size() && i < 8; ++i)
        readDatabaseImage (keys[i], table, storeName);
    file.deleteFile();
    return 0;
}
