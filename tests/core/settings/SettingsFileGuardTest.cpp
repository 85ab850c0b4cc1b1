/*
 * Checks that a settings file is made fit for the framework's reader before juce::PropertiesFile
 * opens it. The helpers build XML and binary files byte by byte, damaged ones included;
 * SettingsFileGuard::prepare then reports an Outcome, and the tests compare it with what is left
 * on disk and what the framework reads afterwards. The order matters: prepare runs first, the
 * framework opens the file second. StoredSettings is tested here too, as it turns the stored texts
 * into numbers and flags.
 */
#include "core/settings/PropertiesFileBinary.h"
#include "core/settings/SettingsFileGuard.h"
#include "core/settings/StoredSettings.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <string>

namespace
{
    using Format = juce::PropertiesFile::StorageFormat;
    using Outcome = SettingsFileGuard::Outcome;

    // A negative delay switches off the timed save, so the file changes only when a test calls
    // save() or a changed object is destroyed. The format decides which form save() writes.
    juce::PropertiesFile::Options optionsFor (Format format)
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = format;
        options.millisecondsBeforeSaving = -1;
        return options;
    }

    bool write (const juce::File& file, const std::string& bytes)
    {
        // The length comes from the string, not from a terminator, so the zero bytes of the binary
        // form are written too.
        return file.replaceWithData (bytes.data(), bytes.size());
    }

    std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        // The explicit size keeps embedded zero bytes, which the comparisons of binary files rely
        // on.
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    }

    // The binary form: magic, count, then zero-terminated strings.
    std::string binary (const char* magic, juce::int32 count, std::initializer_list<std::string> strings)
    {
        // Takes exactly four characters and leaves out the literal's terminator.
        std::string bytes (magic, 4);
        // The count goes in lowest byte first: 2 becomes 02 00 00 00 and -1 becomes ff ff ff ff.
        // It is not derived from the strings, so a case can state a count that does not match
        // them.
        for (int i = 0; i < 4; ++i)
            bytes += (char) ((count >> (8 * i)) & 0xff);
        for (const auto& s : strings)
            bytes += s + '\0';
        return bytes;
    }

    std::string properties (const std::string& inner)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + inner + "</PROPERTIES>";
    }

    std::string oversized (const std::string& head)
    {
        std::string bytes = head;
        // Pads with blanks to 16 bytes above the limit. Blanks after the root element are allowed
        // in XML, so in the XML case the size alone is the reason for refusal.
        bytes.resize ((size_t) PropertiesFileBinary::maxFileBytes + 16, ' ');
        return bytes;
    }

    // One input file with what is expected of it. The format goes both to the guard and to the
    // framework's options.
    struct DamagedCase
    {
        const char* name;
        Format format;
        std::string bytes;
        // Expected from the first prepare, and also decides which files must exist afterwards:
        // canonical leaves only the file, repaired leaves the file and a .damaged copy, movedAside
        // leaves only the .damaged copy.
        Outcome outcome;
        // The value of "key" the framework reads after the guard ("" when it is gone).
        const char* key;
        std::string value;
    };

    const juce::String keyText = "key";
}

// Files the framework's readers hang on, read past the end of or overflow on: each either reads (and is
// rewritten so the framework reads it safely) or is moved aside with its bytes kept; the framework's
// properties file then opens, reads and saves without harm.
TEST (SettingsFileGuard, DamagedFilesOpenSafely)
{
    // States 2,147,483,647 pairs but holds one, so a reader that trusted the count would run far
    // past the data.
    const std::string hugeCount = binary ("PROP", INT_MAX, { "key", "v" });
    // The form is recognised from the content: the case with the 0x1c character is a binary file
    // prepared for XML, and that character is dropped, so the value becomes "a b". In the invalid
    // UTF-8 case each stray byte is kept as the character U+10FF00 plus the byte, so E2 82 reads
    // back as U+10FFE2 U+10FF82. Damage inside one value leads to repaired, while damage to the
    // file's own structure leads to movedAside.
    const std::vector<DamagedCase> cases {
        { "instruction after an element", juce::PropertiesFile::storeAsXML,
          properties ("<VALUE name=\"key\" val=\"1\"/><?x?>b"), Outcome::canonical, "key", "1" },
        { "character reference cut at the end", juce::PropertiesFile::storeAsXML,
          properties ("<VALUE name=\"key\" val=\"1\"/>&#x").substr (0, 70), Outcome::movedAside, "key", "" },
        { "huge numbers", juce::PropertiesFile::storeAsXML,
          properties ("<VALUE name=\"key\" val=\"1e9999999999\"/>"), Outcome::canonical, "key", "1e9999999999" },
        { "value holding an instruction after an element", juce::PropertiesFile::storeAsXML,
          properties ("<VALUE name=\"key\" val=\"&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;\"/>"), Outcome::repaired, "key", "<a>b</a>" },
        { "value holding a cut character reference", juce::PropertiesFile::storeAsXML,
          properties ("<VALUE name=\"key\" val=\"&lt;a&gt;&amp;#x\"/><VALUE name=\"other\" val=\"2\"/>"), Outcome::repaired, "key", "" },
        { "value with an element after text", juce::PropertiesFile::storeAsXML,
          properties ("<VALUE name=\"key\"><panel>text<item size=\"2\"><part/></item></panel></VALUE>"), Outcome::canonical,
          "key", "<panel>text<item size=\"2\">  <part/></item></panel>" },
        { "characters XML cannot carry", juce::PropertiesFile::storeAsXML,
          binary ("PROP", 1, { "key", "a\x1c b" }), Outcome::repaired, "key", "a b" },
        { "another document", juce::PropertiesFile::storeAsXML, "<other/>", Outcome::movedAside, "key", "" },
        { "xml form larger than 16 MB", juce::PropertiesFile::storeAsXML,
          oversized (properties ("<VALUE name=\"key\" val=\"1\"/>")), Outcome::movedAside, "key", "" },
        { "invalid UTF-8 in keys and values", juce::PropertiesFile::storeAsBinary,
          binary ("PROP", 2, { "k\x80", "v\xC1\xA4", "key", "cut \xE2\x82" }), Outcome::repaired, "key",
          juce::String (juce::CharPointer_UTF8 ("cut \xf4\x8f\xbf\xa2\xf4\x8f\xbe\x82")).toStdString() },
        { "truncated binary", juce::PropertiesFile::storeAsBinary,
          binary ("PROP", 2, { "key", "v", "other" }), Outcome::movedAside, "key", "" },
        { "count without pairs", juce::PropertiesFile::storeAsBinary, hugeCount, Outcome::movedAside, "key", "" },
        { "negative count", juce::PropertiesFile::storeAsBinary, binary ("PROP", -1, {}), Outcome::movedAside, "key", "" },
        { "bytes after the pairs", juce::PropertiesFile::storeAsBinary,
          binary ("PROP", 1, { "key", "v" }) + "x", Outcome::movedAside, "key", "" },
        { "wrong magic", juce::PropertiesFile::storeAsBinary, binary ("PROX", 1, { "key", "v" }), Outcome::movedAside, "key", "" },
        { "binary form larger than 16 MB", juce::PropertiesFile::storeAsBinary,
          oversized (binary ("PROP", 1, { "key", "v" })), Outcome::movedAside, "key", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new folder for each case, so a .damaged file from an earlier case cannot satisfy the
        // checks.
        ScratchFolder folder;
        const auto file = folder["Settings.plist"];
        ASSERT_TRUE (write (file, c.bytes));

        EXPECT_EQ (SettingsFileGuard::prepare (file, c.format), c.outcome);
        const auto damaged = folder["Settings.plist.damaged"];
        EXPECT_EQ (damaged.existsAsFile(), c.outcome != Outcome::canonical);
        if (damaged.existsAsFile())
        {
            // The copy holds the original bytes, not the repaired ones, so nothing the repair
            // dropped is lost.
            EXPECT_EQ (bytesOf (damaged), c.bytes);
        }
        EXPECT_EQ (file.existsAsFile(), c.outcome != Outcome::movedAside);

        // After movedAside there is no file at this path. The framework accepts that as valid and
        // empty, which is why those cases expect an empty value.
        juce::PropertiesFile settings (file, optionsFor (c.format));
        EXPECT_TRUE (settings.isValidFile());
        EXPECT_EQ (settings.getValue (keyText).toStdString(), c.value);
        settings.setValue ("lastVersionNumber", 65540);
        EXPECT_TRUE (settings.save());
        // The file is now one the framework saved itself, so the guard has to accept it without
        // another repair, whatever state it started in.
        EXPECT_EQ (SettingsFileGuard::prepare (file, c.format), Outcome::canonical);
    }
}

// The framework's own files of either form come back with the same values, and the guard's output is
// its own canonical form: a second pass leaves the bytes alone.
TEST (SettingsFileGuard, GoodFilesKeepTheirValues)
{
    for (const auto format : { juce::PropertiesFile::storeAsXML, juce::PropertiesFile::storeAsBinary })
    {
        SCOPED_TRACE (format == juce::PropertiesFile::storeAsXML ? "xml" : "binary");
        ScratchFolder folder;
        const auto file = folder["Settings.plist"];
        {
            // Closed at the end of this block, so what follows reads the file from disk and not
            // this object's values.
            juce::PropertiesFile theirs (file, optionsFor (format));
            theirs.setValue ("lastVersionNumber", 65540);
            theirs.setValue ("useImageLocation", false);
            theirs.setValue ("ImagePath", juce::String (juce::CharPointer_UTF8 ("/photos/\xc3\xa9t\xc3\xa9 \"a\" & <b>")));
            theirs.setValue ("private", juce::String (juce::CharPointer_UTF8 ("\xf4\x8f\xbe\x80 end")));
            // A value that is itself XML, the kind the framework may store as nested elements
            // instead of text.
            theirs.setValue ("startupLayerSettings", "<layers count=\"2\"><layer kind=\"photo\"/><layer kind=\"canvas\">linen</layer></layers>");
            theirs.setValue ("windowSavedState", "fs 10 20 800 600");
            ASSERT_TRUE (theirs.save());
        }
        juce::StringPairArray before;
        {
            juce::PropertiesFile original (file, optionsFor (format));
            // The reference is what the framework reads back from its own file, not the texts set
            // above, so any change its own writer makes is not blamed on the guard.
            before = original.getAllProperties();
        }
        // One for each value set above. Without this check two empty sets would compare as equal
        // further down.
        ASSERT_EQ (before.size(), 6);

        EXPECT_EQ (SettingsFileGuard::prepare (file, format), Outcome::canonical);
        // Taken after the first pass, which may rewrite the framework's file in the guard's own
        // form. Only from here on must the bytes stay the same.
        const auto canonical = bytesOf (file);
        EXPECT_EQ (SettingsFileGuard::prepare (file, format), Outcome::canonical);
        EXPECT_EQ (bytesOf (file), canonical);
        EXPECT_FALSE (folder["Settings.plist.damaged"].exists());

        juce::PropertiesFile after (file, optionsFor (format));
        EXPECT_EQ (after.getAllProperties(), before);
        // The fallback is the opposite of the stored value, so the check fails if the key is not
        // found.
        EXPECT_FALSE (StoredSettings::getBool (after, "useImageLocation", true));
        EXPECT_EQ (StoredSettings::getInt (after, "lastVersionNumber", 0), 65540);
    }
}

// Every start prepares both settings files: one already in its canonical form is not written again.
TEST (SettingsFileGuard, CanonicalFileIsLeftUntouched)
{
    for (const auto format : { juce::PropertiesFile::storeAsXML, juce::PropertiesFile::storeAsBinary })
    {
        SCOPED_TRACE (format == juce::PropertiesFile::storeAsXML ? "xml" : "binary");
        ScratchFolder folder;
        const auto file = folder["Settings.plist"];
        {
            juce::PropertiesFile theirs (file, optionsFor (format));
            theirs.setValue ("lastVersionNumber", 65540);
            theirs.setValue ("windowSavedState", "fs 10 20 800 600");
            ASSERT_TRUE (theirs.save());
        }
        // Brings the file into canonical form first; the pass under test is the second one.
        ASSERT_EQ (SettingsFileGuard::prepare (file, format), Outcome::canonical);
        const auto canonical = bytesOf (file);
        // Months count from zero here, so this is noon on 1 January 2001. Any later write would
        // move the time to the present.
        const juce::Time past (2001, 0, 1, 12, 0);
        ASSERT_TRUE (file.setLastModificationTime (past));
        struct stat before {};
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &before), 0);

        EXPECT_EQ (SettingsFileGuard::prepare (file, format), Outcome::canonical);
        struct stat after {};
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &after), 0);
        // A file replaced by renaming a new one over it gets another inode, while a write in place
        // keeps the inode but changes the time. Checking both covers either way of writing.
        EXPECT_EQ (after.st_ino, before.st_ino);
        EXPECT_EQ (file.getLastModificationTime(), past);
        EXPECT_EQ (bytesOf (file), canonical);
        // Only the settings file itself may remain, with no temporary file or .damaged copy beside
        // it.
        EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
    }
}

// Stored numbers read as the framework reads good ones; long ones saturate instead of overflowing.
TEST (SettingsFileGuard, StoredNumbers)
{
    // An in-memory set is enough, as these functions work on any PropertySet and need no prepared
    // file.
    juce::PropertySet set;
    set.setValue ("long", "99999999999999");
    set.setValue ("negative", "-99999999999999");
    set.setValue ("exponent", "1e9999999999");
    set.setValue ("plain", " 42");
    set.setValue ("word", "yes");
    EXPECT_EQ (StoredSettings::getInt (set, "long", 0), INT_MAX);
    EXPECT_EQ (StoredSettings::getInt (set, "negative", 0), INT_MIN);
    // Integer reading stops at the "e", so the exponent is ignored and 1 is left.
    EXPECT_EQ (StoredSettings::getInt (set, "exponent", 0), 1);
    EXPECT_EQ (StoredSettings::getInt (set, "plain", 0), 42);
    EXPECT_EQ (StoredSettings::getInt (set, "missing", -3), -3);
    // A text without digits counts as 0 and so as false. The fallback of true applies only when
    // the key is missing, as the last check shows.
    EXPECT_FALSE (StoredSettings::getBool (set, "word", true));
    EXPECT_TRUE (StoredSettings::getBool (set, "long", false));
    EXPECT_TRUE (StoredSettings::getBool (set, "missing", true));
}

// A damaged file that cannot be moved aside is never handed to the framework.
TEST (SettingsFileGuard, FolderInPlaceOfTheFileIsLeftAlone)
{
    ScratchFolder folder;
    // A folder under the settings name exists but cannot be read as either form.
    ASSERT_TRUE (folder["Settings.plist"].createDirectory());
    // Unsafe is kept apart from absent: a missing file may still be opened, as the framework
    // starts empty and creates it on saving.
    EXPECT_EQ (SettingsFileGuard::prepare (folder["Settings.plist"], juce::PropertiesFile::storeAsXML), Outcome::unsafe);
    EXPECT_EQ (SettingsFileGuard::prepare (folder["missing.plist"], juce::PropertiesFile::storeAsXML), Outcome::absent);
}
