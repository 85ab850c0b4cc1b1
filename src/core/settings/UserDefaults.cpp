/*
 * Answers lookups by key from one properties file held in memory and writes the whole file after a
 * change. The lookups and changes take defaultsMutex and then call currentFile(), which loads the
 * file on first use and again when its path differs. The number getters share storedNumber and
 * differ only in the parse function they pass.
 */
#include "core/settings/UserDefaults.h"

#include "core/storage/OutsideNumbers.h"
#include "core/system/AppDataFolder.h"
#include "core/system/DevLog.h"
#include "core/settings/PropertiesFileXml.h"

#include <memory>
#include <mutex>

namespace
{
    // The pairs of one defaults file, read with the hostile-input parser.
    struct OpenDefaults
    {
        juce::File file;
        juce::PropertySet properties;
    };

    // Guards openFile and the set behind it. currentFile() does not lock, so its callers must hold
    // this mutex for as long as they use the returned reference; locking again inside it would
    // fail, as std::mutex is not recursive.
    std::mutex defaultsMutex;
    std::unique_ptr<OpenDefaults> openFile;

    // The defaults of the current data folder, reread when the folder has moved.
    OpenDefaults& currentFile()
    {
        const auto file = UserDefaults::getFile();
        // Only a different path causes a reread; an edit made to the file from outside is not
        // noticed while the path stays the same.
        if (openFile == nullptr || openFile->file != file)
        {
            openFile = std::make_unique<OpenDefaults>();
            openFile->file = file;
            // On false nothing was added, so a missing file leaves an empty set and lookups give
            // their defaults.
            PropertiesFileXml::load (file, openFile->properties);
        }
        return *openFile;
    }

    bool writeToDisk (const OpenDefaults& defaults)
    {
        // The folder may not exist before the first write; createDirectory also succeeds when it
        // is already there.
        const auto folder = defaults.file.getParentDirectory();
        if (! folder.createDirectory() || ! PropertiesFileXml::save (defaults.file, defaults.properties))
        {
            DevLog::write ("UserDefaults", "cannot write " + defaults.file.getFullPathName());
            return false;
        }
        return true;
    }

    // Stored text that holds a number: parsed without the framework's number parser.
    template <typename Number, typename Parse>
    Number storedNumber (const juce::String& key, Number defaultValue, Parse parse)
    {
        // defaultValue is used here only for a missing key. Text that is present goes to parse,
        // which decides what a malformed number becomes.
        std::lock_guard<std::mutex> lock (defaultsMutex);
        const auto& properties = currentFile().properties;
        if (! properties.containsKey (key))
            return defaultValue;
        return parse (properties.getValue (key).trim());
    }
}

juce::File UserDefaults::getFile()
{
    return AppDataFolder::getApplicationDataFile ("UserDefaults.xml");
}

bool UserDefaults::containsKey (const juce::String& key)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    return currentFile().properties.containsKey (key);
}

juce::String UserDefaults::getString (const juce::String& key, const juce::String& defaultValue)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    return currentFile().properties.getValue (key, defaultValue);
}

int UserDefaults::getInt (const juce::String& key, int defaultValue)
{
    return storedNumber (key, defaultValue, [] (const juce::String& text) { return OutsideNumbers::toInt (text); });
}

double UserDefaults::getDouble (const juce::String& key, double defaultValue)
{
    return storedNumber (key, defaultValue,
                         [defaultValue] (const juce::String& text) { return OutsideNumbers::toDouble (text, defaultValue); });
}

bool UserDefaults::getBool (const juce::String& key, bool defaultValue)
{
    // As the framework reads a bool: a non-zero number.
    return storedNumber (key, defaultValue, [] (const juce::String& text) { return OutsideNumbers::toInt (text) != 0; });
}

bool UserDefaults::setValue (const juce::String& key, const juce::var& value)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    auto& defaults = currentFile();
    // The set holds text: true is stored as "1", which getBool reads back as non-zero. The change
    // stays in memory even when the write below fails, so later lookups see it and the next
    // successful write includes it.
    defaults.properties.setValue (key, value);
    return writeToDisk (defaults);
}

bool UserDefaults::removeValue (const juce::String& key)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    auto& defaults = currentFile();
    // The file is written even when the key was not there.
    defaults.properties.removeValue (key);
    return writeToDisk (defaults);
}
