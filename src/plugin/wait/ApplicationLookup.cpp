/*
 * Finds the installed application that belongs to a plug-in bundle and words the alerts for when
 * it is missing or too old. A search takes an edition identifier, tries the folder above the
 * bundle and then follows a desktop entry to the program it starts. Both routes end in
 * applicationAt, which accepts a folder only if its Info.plist carries that identifier. The
 * protocol version is a separate check on the folder found, so an outdated application can be
 * reported differently from an absent one. The functions keep no state and read the file system
 * and environment afresh on each call.
 */
#include "plugin/wait/ApplicationLookup.h"

#include "bridge/session/BundleIdentity.h"
#include "bridge/session/Session.h"
#include "core/storage/DesktopEntryFile.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#ifndef VELIMORA_WEB_HOST
 // A build can define another host; this is the fallback for the download advice.
 #define VELIMORA_WEB_HOST "www.velimora.example"
#endif

namespace ApplicationLookup
{
    namespace
    {
        // An unset variable and an empty one look the same to callers, and both lead to the
        // defaults.
        std::string environment (const char* name)
        {
            const char* value = std::getenv (name);
            return value != nullptr ? value : "";
        }

        // Keeps absolute folders only, so results never depend on the host's working directory:
        // "/usr/bin::bin:/opt" gives "/usr/bin" and "/opt".
        std::vector<std::string> splitPaths (const std::string& text)
        {
            std::vector<std::string> parts;
            std::stringstream stream (text);
            for (std::string part; std::getline (stream, part, ':');)
                if (! part.empty() && part[0] == '/')
                    parts.push_back (part);
            return parts;
        }

        bool isExecutableFile (const std::string& path)
        {
            struct stat info {};
            // Folders usually have execute permission too, so the regular-file test is what keeps
            // them out.
            return ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && ::access (path.c_str(), X_OK) == 0;
        }

        std::string canonical (const std::string& path)
        {
            char resolved[PATH_MAX];
            // realpath fails when the path does not exist, so an empty result also means there is
            // no such program.
            return ::realpath (path.c_str(), resolved) != nullptr ? std::string (resolved) : std::string();
        }

        // The program a desktop entry starts: the first word of its Exec line, by the entry's quoting rules.
        std::string execProgram (const std::string& entryPath)
        {
            const auto entry = DesktopEntryFile::readEntry (DesktopEntryFile::readFile (juce::File (entryPath)));
            if (! entry)
                return {};
            const auto command = DesktopEntryFile::commandFor (*entry, {}, juce::String (entryPath));
            return command && ! command->isEmpty() ? command->getReference (0).toStdString() : std::string();
        }

        std::string onPath (const std::string& program)
        {
            // A name with a slash is already a path and is passed on unchecked; canonical then
            // rejects it if it does not exist. A bare name is searched in PATH order and the first
            // executable wins.
            if (program.empty() || program.find ('/') != std::string::npos)
                return program;
            for (const auto& folder : splitPaths (environment ("PATH")))
                if (isExecutableFile (folder + "/" + program))
                    return folder + "/" + program;
            return {};
        }

        std::string advice (const std::string& identifier)
        {
            if (identifier == BundleIdentity::appStoreEditionId())
                return "This plugin uses Velimora Studio from the app store. Install or update it from your store "
                       "purchases, then open it once. Use File > GIMP Plugin... to get the plugin installer and update "
                       "the plugin. Restart GIMP and try again.";
            return std::string ("Download the latest Velimora Studio from https://") + VELIMORA_WEB_HOST
                   + "/downloads.html and install it, replacing the previous copy. Open Velimora Studio once, then "
                     "choose File > GIMP Plugin... > Install / Update, then restart GIMP and try again.";
        }

        std::string composed (const std::string& first, const std::string& identifier)
        {
            return first + "\n\nIf you already purchased Velimora Studio, you do not need to purchase it again.\n\n"
                   + advice (identifier);
        }
    }

    std::string targetBundleFromInfo (const std::optional<VelimoraPluginBridge::PropertyList>& info)
    {
        // Only the app-store identifier is taken from the file. A missing list, a missing key and
        // any other value all select the direct edition, so the result is one of two known
        // identifiers.
        const auto named = info ? info->getString ("VelimoraTargetBundleIdentifier") : std::nullopt;
        if (named && *named == BundleIdentity::appStoreEditionId())
            return *named;
        return BundleIdentity::directEditionId();
    }

    std::optional<VelimoraPluginBridge::PropertyList> readInfo (const std::string& infoPath)
    {
        struct stat info {};
        // The size and type are checked before opening, so an oversized file is not loaded and a
        // pipe cannot block the read. A missing file gives nothing, as does an oversized one.
        if (::stat (infoPath.c_str(), &info) != 0 || ! S_ISREG (info.st_mode)
            || info.st_size > VelimoraPluginBridge::Session::maxPropertyListBytes)
            return std::nullopt;
        std::ifstream in (infoPath, std::ios::binary);
        const std::string bytes ((std::istreambuf_iterator<char> (in)), {});
        return VelimoraPluginBridge::PropertyList::parse (bytes.data(), bytes.size());
    }

    std::string removeLastComponents (const std::string& path, int count)
    {
        auto result = path;
        // Trailing slashes go first, otherwise "/a/b/" would spend one removal on the empty part
        // after the last slash.
        while (result.size() > 1 && result.back() == '/')
            result.pop_back();
        for (int i = 0; i < count; ++i)
        {
            const auto slash = result.find_last_of ('/');
            // Stops at the root however many removals are left: "/a/b" with a count of 1 gives
            // "/a", with 2 or more "/". A relative path that runs out of slashes also gives "/".
            if (slash == std::string::npos || slash == 0)
                return "/";
            result.erase (slash);
        }
        return result;
    }

    std::optional<Application> applicationAt (const std::string& folder, const std::string& identifier)
    {
        const auto info = readInfo (folder + "/Info.plist");
        // An absent CFBundleIdentifier compares unequal to every string, so a list without one is
        // rejected here as well.
        if (! info || info->getString ("CFBundleIdentifier") != identifier)
            return std::nullopt;
        const auto executable = info->getString ("CFBundleExecutable");
        // The name must be a plain file name, because a slash could lead outside the application
        // folder.
        if (! executable || executable->empty() || executable->find ('/') != std::string::npos)
            return std::nullopt;
        return Application { folder, folder + "/" + *executable };
    }

    std::optional<Application> applicationFromDesktopEntry (const std::string& identifier,
                                                            const std::vector<std::string>& dataFolders)
    {
        // The identifier becomes part of a file name below, so a slash would reach into other
        // folders.
        if (identifier.empty() || identifier.find ('/') != std::string::npos)
            return std::nullopt;
        for (const auto& folder : dataFolders)
        {
            const auto entry = folder + "/applications/" + identifier + ".desktop";
            // Only an unreadable or absent entry moves the search on. The first readable one
            // decides the result, so a broken entry in the user's folder hides a good one in a
            // system folder.
            if (::access (entry.c_str(), R_OK) != 0)
                continue;
            // Links are resolved before the folder is taken: for a link /usr/bin/studio to
            // /opt/studio/studio, the Info.plist is sought in /opt/studio, not in /usr/bin.
            const auto program = canonical (onPath (execProgram (entry)));
            if (program.empty())
                return std::nullopt;
            return applicationAt (removeLastComponents (program, 1), identifier);
        }
        return std::nullopt;
    }

    std::vector<std::string> xdgDataFolders()
    {
        std::vector<std::string> folders;
        auto home = environment ("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME counts as unset. Without HOME as well, the list has no user
        // folder and starts with the system ones.
        if (home.empty() || home[0] != '/')
            home = environment ("HOME").empty() ? std::string() : environment ("HOME") + "/.local/share";
        if (! home.empty())
            folders.push_back (home);
        auto dirs = splitPaths (environment ("XDG_DATA_DIRS"));
        // The defaults apply too when the variable is set but holds no absolute path.
        if (dirs.empty())
            dirs = { "/usr/local/share", "/usr/share" };
        folders.insert (folders.end(), dirs.begin(), dirs.end());
        return folders;
    }

    std::optional<Application> find (const std::string& identifier, const std::string& pluginBundle,
                                     const std::vector<std::string>& dataFolders)
    {
        // For /opt/studio/PlugIns/host/X.plugin the three removals give /opt/studio. Trying this
        // first ties a bundle to the application it sits in, even if a desktop entry points to
        // another copy. An empty bundle path skips the step.
        if (! pluginBundle.empty())
            if (auto beside = applicationAt (removeLastComponents (pluginBundle, 3), identifier))
                return beside;
        return applicationFromDesktopEntry (identifier, dataFolders);
    }

    bool speaksProtocol (const Application& application)
    {
        const auto info = readInfo (application.folder + "/Info.plist");
        // An unreadable list or a missing version compares unequal, so both count as not speaking
        // the protocol.
        return info && info->getInteger ("VelimoraPluginProtocolVersion") == protocolVersion;
    }

    std::string missingMessage (const std::string& identifier)
    {
        return composed ("The plugin could not find the Velimora Studio app on this computer.", identifier);
    }

    std::string outdatedMessage (const std::string& identifier, const std::string& applicationFolder)
    {
        // Names the folder so that a person with several copies can see which one was found.
        return composed ("The Velimora Studio app found at " + applicationFolder
                         + " needs to be updated to work with this plugin.", identifier);
    }
}
