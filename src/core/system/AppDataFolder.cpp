/*
 * Works out the paths of the application's settings and cache folders. A root comes from the
 * environment or the home folder, and the application's name is appended as a subfolder. Paths are
 * worked out anew on each call and no folder is created here, so a changed name or variable shows
 * in the next call, and callers must create the folder themselves.
 */
#include "core/system/AppDataFolder.h"

#include "core/services/AppServices.h"

#include <cstdlib>
#include <mutex>

namespace
{
    std::mutex folderNameMutex;
    juce::String& folderName()
    {
        // Built on first use, so it does not depend on the order of static initialisation. The
        // reference is to be used only with folderNameMutex held.
        static juce::String name ("Tolv Velimora Studio");
        return name;
    }

    juce::File homeFolder()
    {
        // An empty HOME counts as unset.
        if (const char* home = std::getenv ("HOME"); home != nullptr && *home != 0)
            return juce::File (juce::String::fromUTF8 (home));
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    // An XDG variable counts only when it holds an absolute path.
    juce::File xdgRoot (const char* variable, const char* fallbackBelowHome)
    {
        if (const char* value = std::getenv (variable); value != nullptr && *value == '/')
            return juce::File (juce::String::fromUTF8 (value));
        return homeFolder().getChildFile (fallbackBelowHome);
    }
}

juce::String AppDataFolder::getAppFolderName()
{
    // The main component's hook decides; a name that is no plain folder name is not used.
    if (const auto* services = AppServices::installed())
    {
        const auto name = services->getAppFolderName();
        // A rejected name falls through to the stored one. Separators or ".." could otherwise lead
        // out of the root folder.
        if (name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\"))
            return name;
    }
    std::lock_guard<std::mutex> lock (folderNameMutex);
    // The copy for the caller is made before the lock is released.
    return folderName();
}

void AppDataFolder::setAppFolderName (const juce::String& name)
{
    std::lock_guard<std::mutex> lock (folderNameMutex);
    // Stored unchecked, and without visible effect while the installed services supply a usable
    // name.
    folderName() = name;
}

juce::File AppDataFolder::getUserDataRoot()
{
    return xdgRoot ("XDG_CONFIG_HOME", ".config");
}

juce::File AppDataFolder::getApplicationDataFolder()
{
    // Characters not allowed in file names are removed, so the folder can differ from
    // getAppFolderName: "A:B" becomes "AB".
    return getUserDataRoot().getChildFile (juce::File::createLegalFileName (getAppFolderName()));
}

juce::File AppDataFolder::getApplicationDataFile (const juce::String& name)
{
    return getApplicationDataFolder().getChildFile (juce::File::createLegalFileName (name));
}

juce::File AppDataFolder::getCacheRoot()
{
    return xdgRoot ("XDG_CACHE_HOME", ".cache");
}

juce::File AppDataFolder::getCacheFolder()
{
    return getCacheRoot().getChildFile (juce::File::createLegalFileName (getAppFolderName()));
}
