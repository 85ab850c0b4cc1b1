/*
 * Reads a settings file with the project's own parsers, filters the pairs and writes them back, so
 * the framework later opens text produced here. prepare() drives it: readEither fills a
 * PropertySet, makeSafeForFrameworkXml filters that set when the target form is XML, and
 * writeCanonical replaces the file where the bytes differ. When a value was changed or dropped,
 * the original is copied aside before the rewrite. A failed read, copy or rewrite ends in
 * moveAside, which decides between movedAside and unsafe.
 */
#include "core/settings/SettingsFileGuard.h"

#include "core/system/DevLog.h"
#include "core/settings/PropertiesFileBinary.h"
#include "core/settings/PropertiesFileXml.h"

namespace
{
    const char* const logArea = "Settings";

    // Both limits are 16 << 20 = 16777216 bytes now; taking the larger keeps this first check from
    // refusing a file that one of the readers would still accept.
    juce::int64 maxFileBytes()
    {
        return juce::jmax (PropertiesFileXml::maxFileBytes, PropertiesFileBinary::maxFileBytes);
    }

    // The framework's reader tries both forms, binary first; so does this one.
    enum class Read { ok, repaired, unreadable };

    // Only notBinary goes on to the XML reader: a file with the binary magic number but wrong
    // contents is unreadable, not retried as XML. The binary reader adds nothing on notBinary, so
    // the XML pairs go into an untouched set.
    Read readEither (const juce::File& file, juce::PropertySet& set)
    {
        juce::MemoryBlock bytes;
        // The size is checked before loading, to keep a huge file out of memory, and again
        // afterwards, because the file may have grown in between.
        if (file.getSize() > maxFileBytes() || ! file.loadFileAsData (bytes) || (juce::int64) bytes.getSize() > maxFileBytes())
            return Read::unreadable;
        switch (PropertiesFileBinary::read (bytes.getData(), bytes.getSize(), set))
        {
            case PropertiesFileBinary::Read::ok:        return Read::ok;
            case PropertiesFileBinary::Read::repaired:  return Read::repaired;
            case PropertiesFileBinary::Read::damaged:   return Read::unreadable;
            case PropertiesFileBinary::Read::notBinary: break;
        }
        return PropertiesFileXml::load (file, set) ? Read::ok : Read::unreadable;
    }

    bool writeForm (const juce::File& file, const juce::PropertySet& set, juce::PropertiesFile::StorageFormat format)
    {
        if (format == juce::PropertiesFile::storeAsXML)
            return PropertiesFileXml::save (file, set);
        return PropertiesFileBinary::save (file, set);
    }

    // Writes the canonical form beside the file and moves it into place only when the bytes differ: a
    // canonical file keeps its bytes, its inode and its modification time.
    bool writeCanonical (const juce::File& file, const juce::PropertySet& set, juce::PropertiesFile::StorageFormat format)
    {
        // The temporary file is deleted when this object goes out of scope, so the early returns
        // leave nothing beside the settings file.
        juce::TemporaryFile canonical (file);
        if (! writeForm (canonical.getFile(), set, format))
            return false;
        if (canonical.getFile().hasIdenticalContentTo (file))
            return true;
        return canonical.overwriteTargetFileWithTemporary();
    }

    // The text without the characters XML cannot carry (control characters other than tab and line
    // ends, U+FFFE, U+FFFF): the framework writes them as character references no XML parser reads.
    juce::String xmlCharactersOnly (const juce::String& text)
    {
        juce::String kept;
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            // c is a whole code point, so a character above U+FFFF is kept or dropped as one.
            const auto c = p.getAndAdvance();
            if ((c >= 0x20 && c != 0xfffe && c != 0xffff) || c == '\t' || c == '\n' || c == '\r')
                kept += c;
        }
        return kept;
    }

    // After a successful move the path is free and the framework finds no file. After a failed one
    // the file is still there, and unsafe tells the caller not to open it.
    SettingsFileGuard::Outcome moveAside (const juce::File& file, const juce::String& why)
    {
        const auto target = SettingsFileGuard::damagedCopyOf (file);
        if (file.moveFileTo (target))
        {
            DevLog::write (logArea, file.getFullPathName() + " " + why + ": moved to " + target.getFileName() + ", starting with defaults");
            return SettingsFileGuard::Outcome::movedAside;
        }
        DevLog::write (logArea, file.getFullPathName() + " " + why + " and cannot be moved aside: settings are not read");
        return SettingsFileGuard::Outcome::unsafe;
    }
}

juce::File SettingsFileGuard::damagedCopyOf (const juce::File& file)
{
    return file.getParentDirectory().getNonexistentChildFile (file.getFileName(), ".damaged", true);
}

bool SettingsFileGuard::makeSafeForFrameworkXml (juce::PropertySet& set)
{
    auto& all = set.getAllProperties();
    juce::StringPairArray safe;
    bool kept = true;
    for (int i = 0; i < all.size(); ++i)
    {
        // Two keys that become equal once characters are removed share one entry, and the later
        // value holds; kept is false by then, as at least one of them changed.
        const auto key = xmlCharactersOnly (all.getAllKeys()[i]);
        const auto value = xmlCharactersOnly (all.getAllValues()[i]);
        kept = kept && key == all.getAllKeys()[i] && value == all.getAllValues()[i];
        // PropertiesFileXml::load skips a pair without a name, so such a pair counts as lost here
        // already.
        if (key.isEmpty())
        {
            kept = false;
        }
        else if (const auto xml = PropertiesFileXml::parseValue (value))
        {
            // A value that differs from its canonical text only in layout also counts as changed,
            // which makes prepare() keep a copy of the original.
            const auto text = PropertiesFileXml::valueText (*xml);
            kept = kept && text == value;
            safe.set (key, text);
        }
        // The framework parses every value that starts with an element as XML on saving, and hangs or
        // reads past the end on some that are not well-formed.
        else if (value.trimStart().startsWithChar ('<'))
        {
            kept = false;
        }
        else
        {
            safe.set (key, value);
        }
    }
    // Replaced only after the loop, which reads the old pairs by index.
    all = safe;
    return kept;
}

SettingsFileGuard::Outcome SettingsFileGuard::prepare (const juce::File& file, juce::PropertiesFile::StorageFormat format)
{
    if (! file.exists())
        return Outcome::absent;
    // Something other than a file, such as a folder, is left where it is.
    if (! file.existsAsFile())
        return Outcome::unsafe;

    juce::PropertySet set;
    const auto read = readEither (file, set);
    if (read == Read::unreadable)
        return moveAside (file, "cannot be read");

    bool kept = read == Read::ok;
    // The call stands first so that it runs even when kept is already false; with the operands
    // swapped, && would skip the filtering for a file with repaired text.
    if (format == juce::PropertiesFile::storeAsXML)
        kept = makeSafeForFrameworkXml (set) && kept;

    if (! kept)
    {
        // The copy has to exist before writeCanonical replaces the original. If it cannot be made,
        // the original itself is moved aside instead of being overwritten.
        const auto copy = damagedCopyOf (file);
        if (! file.copyFileTo (copy))
            return moveAside (file, "holds damaged values");
        DevLog::write (logArea, file.getFullPathName() + " held damaged values: the original is kept as " + copy.getFileName());
    }
    if (! writeCanonical (file, set, format))
        return moveAside (file, "cannot be rewritten");
    return kept ? Outcome::canonical : Outcome::repaired;
}
