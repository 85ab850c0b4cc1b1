#pragma once

// A private world for one plug-in test: a scratch folder (0700) with its own runtime folder for the jobs,
// empty XDG data folders, and a copy of the plug-in bundle, either inside an application folder of the
// stand-in application (found beside the bundle) or on its own (found through a desktop entry). Each copy
// of the library is loaded afresh, so no state of the plug-in passes from one test to the next.

#include "bridge/session/PropertyList.h"
#include "support/JobFixtures.h"
#include "support/ScopedVariable.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace PluginFixtures
{
    inline const std::string bundleInApplication = "PlugIns/velimora-studio-filter/VelimoraStudioPlugin.plugin";

    /** Writes an application folder's Info.plist (XML); protocol < 0 leaves the version key out. */
    inline void writeApplicationInfo (const std::string& folder, const std::string& identifier, const std::string& executable,
                                      int protocol)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>CFBundleIdentifier</key><string>" + identifier + "</string>"
                          "<key>CFBundleExecutable</key><string>" + executable + "</string>";
        if (protocol >= 0)
            xml += "<key>VelimoraPluginProtocolVersion</key><integer>" + std::to_string (protocol) + "</integer>";
        xml += "</dict></plist>\n";
        juce::File (folder).createDirectory();
        JobFixtures::writeFile (folder + "/Info.plist", xml);
    }

    struct PluginWorld
    {
        JobFixtures::PrivateScratch scratch;
        std::string runtime = scratch.root + "/runtime";
        std::string dataHome = scratch.root + "/data";
        ScopedVariable runtimeVariable { "XDG_RUNTIME_DIR", runtime };
        ScopedVariable dataHomeVariable { "XDG_DATA_HOME", dataHome };
        ScopedVariable dataDirsVariable { "XDG_DATA_DIRS", scratch.root + "/no-data" };

        PluginWorld()
        {
            ::mkdir (runtime.c_str(), 0700);
            ::mkdir (dataHome.c_str(), 0700);
        }

        std::string jobsFolder() const { return runtime + "/VelimoraPluginJobs"; }

        /** The job folders now in the jobs folder. */
        std::vector<std::string> jobFolders() const
        {
            std::vector<std::string> found;
            for (const auto& entry : juce::RangedDirectoryIterator (juce::File (jobsFolder()), false, "*.velimorapluginjob",
                                                                   juce::File::findDirectories))
                found.push_back (entry.getFile().getFullPathName().toStdString());
            return found;
        }

        std::string onlyJobFolder() const
        {
            const auto folders = jobFolders();
            return folders.size() == 1 ? folders[0] : std::string();
        }

        /** Copies the built bundle to bundlePath ("<...>/VelimoraStudioPlugin.plugin"); answers the library's path. */
        std::string copyBundle (const std::string& bundlePath) const
        {
            const juce::File built (VELIMORA_PLUGIN_LIBRARY);
            const juce::File contents (bundlePath + "/Contents");
            contents.getChildFile ("Linux").createDirectory();
            built.getParentDirectory().getSiblingFile ("Info.plist").copyFileTo (contents.getChildFile ("Info.plist"));
            const auto library = contents.getChildFile ("Linux").getChildFile (built.getFileName());
            // A copy, not a link: the loader takes a file it has loaded already for the same library.
            built.copyFileTo (library);
            return library.getFullPathName().toStdString();
        }

        /** An application folder of the stand-in application with the bundle inside; the library's path. */
        std::string stubApplication (int protocol = 1, const std::string& identifier = VELIMORA_APP_ID)
        {
            const auto folder = scratch.root + "/app";
            writeApplicationInfo (folder, identifier, "stub", protocol);
            ::symlink (VELIMORA_PLUGIN_STUB, (folder + "/stub").c_str());
            return copyBundle (folder + "/" + bundleInApplication);
        }

        /** The bundle outside any application folder; the library's path. */
        std::string bundleAlone()
        {
            return copyBundle (scratch.root + "/loose/a/b/c/VelimoraStudioPlugin.plugin");
        }

        /** "<identifier>.desktop" in the data home, starting program. */
        void desktopEntry (const std::string& identifier, const std::string& program) const
        {
            juce::File (dataHome + "/applications").createDirectory();
            JobFixtures::writeFile (dataHome + "/applications/" + identifier + ".desktop",
                                    "[Desktop Entry]\nType=Application\nName=Velimora Studio\nExec=\"" + program + "\" %F\n");
        }
    };

    /** Waits up to timeoutMs for condition, checking every 10 ms. */
    inline bool waitFor (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return true;
    }

    /** The process id a stand-in application logged ("pid N"), or 0. */
    inline int loggedPid (const std::string& log)
    {
        const auto text = JobFixtures::readFile (log);
        const auto at = text.find ("pid ");
        return at == std::string::npos ? 0 : std::atoi (text.c_str() + at + 4);
    }

    /** The process has exited (a zombie waiting for its parent counts) or does not exist. */
    inline bool hasExited (int pid)
    {
        const auto stat = JobFixtures::readFile ("/proc/" + std::to_string (pid) + "/stat");
        const auto close = stat.rfind (')');
        return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
    }

    /** The header integers of a host image payload after its name and settings blocks, and the settings. */
    struct InputHead
    {
        std::string settings;
        std::vector<int32_t> numbers;
    };

    inline InputHead readInputHead (const std::string& path)
    {
        const auto bytes = JobFixtures::readFile (path);
        InputHead head;
        size_t at = 0;
        auto number = [&] {
            int32_t value = -1;
            if (at + 4 <= bytes.size())
                std::memcpy (&value, bytes.data() + at, 4);
            at += 4;
            return value;
        };
        const auto nameLength = number();
        at += (size_t) std::max (0, nameLength);
        const auto settingsLength = number();
        if (settingsLength > 0 && at + (size_t) settingsLength <= bytes.size())
            head.settings = bytes.substr (at, (size_t) settingsLength);
        at += (size_t) std::max (0, settingsLength);
        for (int i = 0; i < 14; ++i)
            head.numbers.push_back (number());
        return head;
    }
}
