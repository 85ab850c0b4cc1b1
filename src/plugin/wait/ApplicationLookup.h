#pragma once

#include "bridge/session/PropertyList.h"

#include <optional>
#include <string>
#include <vector>

/** Where the plug-in finds the application edition a job targets. An application folder holds
    "Info.plist" (CFBundleIdentifier, CFBundleExecutable, "VelimoraPluginProtocolVersion") beside its
    executable; the plug-in bundle "VelimoraStudioPlugin.plugin/Contents/{Info.plist, Linux/<library>}"
    sits three folders below it ("PlugIns/<host folder>/"), or anywhere when the application is found
    through its desktop entry "<id>.desktop" in the XDG data folders. */
namespace ApplicationLookup
{
    constexpr int protocolVersion = 1;

    struct Application
    {
        std::string folder;       // the application folder
        std::string executable;   // its program
    };

    /** The edition a bundle's Info.plist names under "VelimoraTargetBundleIdentifier": the app-store
        edition when it names that, otherwise (another value or none) the direct-sale edition. */
    std::string targetBundleFromInfo (const std::optional<VelimoraPluginBridge::PropertyList>& info);

    /** The Info.plist of a folder ("<folder>/Info.plist"), or nothing. */
    std::optional<VelimoraPluginBridge::PropertyList> readInfo (const std::string& infoPath);

    /** The path with its last count components removed ("/" at most). */
    std::string removeLastComponents (const std::string& path, int count);

    /** The application folder at folder when its Info.plist has the identifier and names an executable. */
    std::optional<Application> applicationAt (const std::string& folder, const std::string& identifier);

    /** The application that "<identifier>.desktop" in one of the data folders starts (its Exec program,
        searched on PATH and with links resolved), when that program's folder is an application with
        the identifier. */
    std::optional<Application> applicationFromDesktopEntry (const std::string& identifier,
                                                            const std::vector<std::string>& dataFolders);

    /** $XDG_DATA_HOME (or ~/.local/share), then each of $XDG_DATA_DIRS (or /usr/local/share, /usr/share). */
    std::vector<std::string> xdgDataFolders();

    /** The application for a job: the folder three components above the plug-in bundle when it has the
        identifier, else the desktop entry's. */
    std::optional<Application> find (const std::string& identifier, const std::string& pluginBundle,
                                     const std::vector<std::string>& dataFolders);

    /** "VelimoraPluginProtocolVersion" of the application is the integer 1. */
    bool speaksProtocol (const Application& application);

    /** The alert texts when the application is missing or too old, with the advice for the edition. */
    std::string missingMessage (const std::string& identifier);
    std::string outdatedMessage (const std::string& identifier, const std::string& applicationFolder);
}
