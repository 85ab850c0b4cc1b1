/*
 * Reads and writes keyed settings in one XML properties file that is opened on first use and then
 * kept open. The calls that read or change a value lock defaultsMutex and go through
 * currentFile(), so openFile is touched only under the lock. A change is written to disk before
 * the call returns, and its result tells whether that write worked.
 */
#include "platform/UserDefaults.h"

#include "platform/AppDataFolder.h"
#include "platform/DevLog.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <mutex>

namespace
{
    // Not recursive: code that holds it must not call a function here that locks it again.
    // getFile() takes no lock, so currentFile() can call it.
    std::mutex defaultsMutex;
    std::unique_ptr<juce::PropertiesFile> openFile;

    // The properties file of the current data folder, reopened when the folder has moved.
    juce::PropertiesFile& currentFile()
    {
        const auto file = UserDefaults::getFile();
        if (openFile == nullptr || openFile->getFile() != file)
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            options.millisecondsBeforeSaving = -1; // written explicitly after each change
            // This destroys the earlier PropertiesFile, so a reference from currentFile() must not
            // be kept after the lock is released.
            openFile = std::make_unique<juce::PropertiesFile> (file, options);
        }
        return *openFile;
    }

    bool writeToDisk (juce::PropertiesFile& properties)
    {
        const auto folder = properties.getFile().getParentDirectory();
        if (! folder.createDirectory() || ! properties.save())
        {
            DevLog::write ("UserDefaults", "cannot write " + properties.getFile().getFullPathName());
            return false;
        }
        return true;
    }
}

juce::File UserDefaults::getFile()
{
    return AppDataFolder::getApplicationDataFile ("UserDefaults.xml");
}

bool UserDefaults::containsKey (const juce::String& key)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    return currentFile().containsKey (key);
}

juce::String UserDefaults::getString (const juce::String& key, const juce::String& defaultValue)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    return currentFile().getValue (key, defaultValue);
}

int UserDefaults::getInt (const juce::String& key, int defaultValue)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    return currentFile().getIntValue (key, defaultValue);
}

double UserDefaults::getDouble (const juce::String& key, double defaultValue)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    return currentFile().getDoubleValue (key, defaultValue);
}

bool UserDefaults::getBool (const juce::String& key, bool defaultValue)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    return currentFile().getBoolValue (key, defaultValue);
}

bool UserDefaults::setValue (const juce::String& key, const juce::var& value)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    auto& properties = currentFile();
    properties.setValue (key, value);
    // When the write fails, the new value still stays in memory and later reads return it.
    return writeToDisk (properties);
}

bool UserDefaults::removeValue (const juce::String& key)
{
    std::lock_guard<std::mutex> lock (defaultsMutex);
    auto& properties = currentFile();
    properties.removeValue (key);
    return writeToDisk (properties);
}
