#pragma once

#include <juce_core/juce_core.h>

// Where the application keeps its files on Linux.
// Data: $XDG_CONFIG_HOME (or ~/.config) / <application folder name>.
// Cache: $XDG_CACHE_HOME (or ~/.cache) / <application folder name>.
// The environment is read on every call, so tests point HOME or the XDG variables at a temporary folder.
namespace AppDataFolder
{
    // The folder name the main component's getAppFolderName hook answers. Before a main component is
    // installed (or when it answers no plain folder name): the name set here, "Tolv Velimora Studio" unless changed.
    juce::String getAppFolderName();
    void setAppFolderName (const juce::String& name);

    // The user's configuration root ($XDG_CONFIG_HOME or ~/.config), without the application folder.
    juce::File getUserDataRoot();

    // The application's data folder; not created here.
    juce::File getApplicationDataFolder();

    // A file or folder inside the application's data folder; the name must be a plain file name.
    juce::File getApplicationDataFile (const juce::String& name);

    // The user's cache root ($XDG_CACHE_HOME or ~/.cache), without the application folder.
    juce::File getCacheRoot();

    juce::File getCacheFolder();
}
