/*
 * Recognises running copies of the application by comparing real executable paths with the exe
 * link of each numeric /proc entry. The list from programs feeds find, and both anyRunning and end
 * build on that pair, so each call looks up the editions and scans /proc afresh. Nothing is
 * remembered between calls.
 */
#include "plugin/exchange/ApplicationProcesses.h"

#include "bridge/session/BundleIdentity.h"
#include "plugin/bundle/PluginBundle.h"
#include "plugin/wait/ApplicationLookup.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace ApplicationProcesses
{
    namespace
    {
        // The kernel reports exe links fully resolved, so a path that still runs through a symlink
        // would not compare equal. A path that does not resolve gives an empty string.
        std::string canonical (const std::string& path)
        {
            char resolved[PATH_MAX];
            return ::realpath (path.c_str(), resolved) != nullptr ? std::string (resolved) : std::string();
        }

        std::string programOf (pid_t pid)
        {
            char buffer[PATH_MAX];
            const auto link = "/proc/" + std::to_string (pid) + "/exe";
            // readlink writes no terminator, so the returned length bounds the string. On failure
            // it is -1 and the result is empty.
            const auto length = ::readlink (link.c_str(), buffer, sizeof (buffer) - 1);
            return length > 0 ? std::string (buffer, (size_t) length) : std::string();
        }
    }

    std::vector<std::string> programs()
    {
        std::vector<std::string> found;
        for (const auto& id : { BundleIdentity::appStoreEditionId(), BundleIdentity::directEditionId() })
            if (const auto application = ApplicationLookup::find (id, PluginBundle::location(), ApplicationLookup::xdgDataFolders()))
                if (auto program = canonical (application->executable); ! program.empty())
                    found.push_back (program);
        return found;
    }

    std::vector<pid_t> find (const std::vector<std::string>& wanted)
    {
        std::vector<pid_t> running;
        if (wanted.empty())
            return running;
        DIR* listing = ::opendir ("/proc");
        if (listing == nullptr)
            return running;
        while (const auto* entry = ::readdir (listing))
        {
            char* end = nullptr;
            const long pid = std::strtol (entry->d_name, &end, 10);
            // "self" parses to 0 and "12ab" stops at the "a", so neither counts as a process; the
            // calling process is left out too.
            if (pid <= 0 || end == nullptr || *end != 0 || pid == (long) ::getpid())
                continue;
            const auto program = programOf ((pid_t) pid);
            // An unreadable link yields an empty program, which cannot match the list from
            // programs, since that drops empty paths.
            if (std::find (wanted.begin(), wanted.end(), program) != wanted.end())
                running.push_back ((pid_t) pid);
        }
        ::closedir (listing);
        std::sort (running.begin(), running.end());
        return running;
    }

    bool anyRunning()
    {
        return ! find (programs()).empty();
    }

    bool end (pid_t launched)
    {
        const auto running = find (programs());
        if (running.empty())
            return false;
        // Checking the list first keeps SIGTERM from an id that is -1 or no longer runs an
        // edition.
        if (launched > 0 && std::find (running.begin(), running.end(), launched) != running.end())
            return ::kill (launched, SIGTERM) == 0;
        return ::kill (running.front(), SIGKILL) == 0;
    }
}
