#pragma once

#include "core/storage/DesktopEntryFile.h"

#include <juce_core/juce_core.h>

#include <vector>

// The installed applications, as the desktop lists them: the desktop entries ("*.desktop") under
// $XDG_DATA_HOME/applications, then under each of $XDG_DATA_DIRS/applications. An entry's id is its path
// below "applications" with '/' as '-'; the first folder that holds an id holds it for good.
namespace InstalledApplications
{
    struct SearchFolders
    {
        juce::File dataHome;              // $XDG_DATA_HOME, or ~/.local/share
        juce::Array<juce::File> dataDirs; // $XDG_DATA_DIRS, or /usr/local/share and /usr/share
    };
    // Read from the environment on every call; relative folders are left out.
    SearchFolders foldersFromEnvironment();

    struct Application
    {
        juce::String id;        // "org.example.Viewer.desktop"
        juce::File desktopFile;
        DesktopEntryFile::Entry entry;
        juce::File iconFile;    // a PNG, or none (no icon, or only another format)
    };

    // Every readable entry, first folder first, in no particular order within a folder.
    std::vector<Application> scan (const SearchFolders& folders);

    // The Send To list: the first entry by Name that opens PNG pictures and is in the Photography or
    // Graphics category, then the entries whose id contains "tolvane" (any case) by Name. Hidden and
    // NoDisplay entries, the id ownId (any case, with or without ".desktop") and a second entry of a Name
    // already listed are left out.
    std::vector<Application> findSendToApplications (const SearchFolders& folders, const juce::String& ownId);

    // The PNG of an entry's Icon value: an absolute path to a PNG, or a theme name looked up in each
    // folder's icons/hicolor/<size>/apps (larger sizes first) and pixmaps. None for anything else.
    juce::File findIconFile (const juce::String& icon, const SearchFolders& folders);
}
