#pragma once

#include <juce_core/juce_core.h>

// The application's user defaults ("LastDirectory", ...): one properties file in the application's data
// folder (the framework's XML form, read with the hostile-input parser; numbers parsed without the
// framework's), read and written by key. Every change is written to disk at once. The file follows the data folder,
// so a test that points HOME or XDG_CONFIG_HOME elsewhere gets a fresh, empty set of defaults.
// Safe to call from any thread.
namespace UserDefaults
{
    // <application data folder>/"UserDefaults.xml"
    juce::File getFile();

    bool containsKey (const juce::String& key);
    juce::String getString (const juce::String& key, const juce::String& defaultValue = {});
    int getInt (const juce::String& key, int defaultValue = 0);
    double getDouble (const juce::String& key, double defaultValue = 0.0);
    bool getBool (const juce::String& key, bool defaultValue = false);

    // Stores the value and writes the file; false (and a log line) when the file could not be written.
    bool setValue (const juce::String& key, const juce::var& value);
    bool removeValue (const juce::String& key);
}
