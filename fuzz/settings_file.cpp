// The application's settings files (the framework's properties file, XML and binary forms): the guard
// reads the file and rewrites it before the framework's properties file opens it, which must then read,
// parse its numbers and save without harm; what it saves reads again, and the guard's output is its own
// canonical form.

#include "FuzzSupport.h"

#include "core/settings/SettingsFileGuard.h"
#include "core/settings/StoredSettings.h"
#include "support/ImageFixtures.h"

namespace
{
    using Format = juce::PropertiesFile::StorageFormat;

    // A temporary folder of the process (removed at exit).
    struct TemporaryFolder
    {
        // Initialised before the constructor body runs, so the name is already settled when
        // createDirectory uses it. A name not yet in use keeps the final recursive delete away
        // from somebody else's folder.
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("fuzz-settings-file", {});
        TemporaryFolder() { folder.createDirectory(); }
        ~TemporaryFolder() { folder.deleteRecursively(); }
    };

    // The folder is made at the first call and lives until exit. Seeds and target share it, so
    // each of them clears away what it wrote.
    const juce::File& scratch()
    {
        static const TemporaryFolder temporary;
        return temporary.folder;
    }

    // A negative delay switches off the timed save, so that the file is written by save() at a
    // known point and not in the middle of a check.
    juce::PropertiesFile::Options optionsFor (Format format)
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = format;
        options.millisecondsBeforeSaving = -1;
        return options;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // Lets the framework write the seed itself. The inner block closes the properties file before
    // its bytes are read and the file is deleted, so nothing can write to it afterwards.
    std::string frameworkFile (Format format)
    {
        const auto file = scratch().getChildFile ("seed.plist");
        {
            juce::PropertiesFile settings (file, optionsFor (format));
            settings.setValue ("lastVersionNumber", 65540);
            settings.setValue ("useImageLocation", false);
            // Quotes, an ampersand and angle brackets all need escaping in the XML form.
            settings.setValue ("ImagePath", "/photos/a \"b\" & <c>");
            // A value that is itself XML, with text and an element mixed inside one tag, to take
            // the nested path of the XML form.
            settings.setValue ("startupLayerSettings", "<layers><layer kind=\"photo\"/><layer>text<part/></layer></layers>");
            settings.save();
        }
        const auto bytes = FuzzSupport::bytesOf (bytesOf (file));
        file.deleteFile();
        return bytes;
    }

    // Runs the guard three times on one file: on the raw input, on what the framework saved, and
    // on the guard's own result. With any other first outcome than canonical or repaired, the
    // framework never opens the file.
    void check (const uint8_t* data, size_t size, Format format)
    {
        const auto file = scratch().getChildFile ("Settings.plist");
        ImageFixtures::write (file, data, size);
        const auto outcome = SettingsFileGuard::prepare (file, format);
        if (outcome == SettingsFileGuard::Outcome::canonical || outcome == SettingsFileGuard::Outcome::repaired)
        {
            {
                juce::PropertiesFile settings (file, optionsFor (format));
                FuzzSupport::require (settings.isValidFile(), "the framework reads the guard's output");
                const auto keys = settings.getAllProperties().getAllKeys();
                // The limit of 32 keys keeps an input with very many entries from slowing the run.
                for (int i = 0; i < keys.size() && i < 32; ++i)
                    StoredSettings::getBool (settings, keys[i], false);
                settings.setValue ("lastVersionNumber", 65540);
                // Saving parses every value of the XML form with the framework's parser.
                FuzzSupport::require (settings.save(), "the framework saves");
            }
            // Repaired is still allowed here, because the framework may lay out its save
            // differently from the guard. The next pass has no such freedom.
            const auto again = SettingsFileGuard::prepare (file, format);
            FuzzSupport::require (again == SettingsFileGuard::Outcome::canonical || again == SettingsFileGuard::Outcome::repaired,
                                  "the framework's save of the guard's output reads back");
            // Taken before the third pass, which must report canonical and also leave these bytes
            // unchanged.
            const auto canonical = bytesOf (file);
            FuzzSupport::require (SettingsFileGuard::prepare (file, format) == SettingsFileGuard::Outcome::canonical
                                      && bytesOf (file) == canonical,
                                  "the guard's output is its own canonical form");
        }
        // Runs for refused inputs too, so that the next check starts in an empty folder.
        for (const auto& entry : juce::RangedDirectoryIterator (scratch(), false, "*", juce::File::findFilesAndDirectories))
            entry.getFile().deleteRecursively();
    }
}

VELIMORA_FUZZ_SEEDS (settings_file)
{
    // The explicit length of 26 is needed because the text contains NUL bytes. A lone 0x80, the
    // pair 0xC1 0xA4 and the cut-off 0xE2 0x82 are not valid UTF-8.
    const std::string binaryInvalid ("PROP\x02\x00\x00\x00k\x80\0v\xC1\xA4\0key\0cut \xE2\x82\0", 26);
    return { frameworkFile (juce::PropertiesFile::storeAsXML), frameworkFile (juce::PropertiesFile::storeAsBinary),
             binaryInvalid,
             "<PROPERTIES><VALUE name=\"a\" val=\"&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;\"/><?x?>b</PROPERTIES>" };
}

VELIMORA_FUZZ_TARGET (settings_file)
{
    // The same bytes are tried as both forms, and the first check empties the folder before the
    // second writes its file.
    check (data, size, juce::PropertiesFile::storeAsXML);
    check (data, size, juce::PropertiesFile::storeAsBinary);
    return 0;
}
