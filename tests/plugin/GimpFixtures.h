#pragma once

// A private GIMP for one test: a GIMP2_DIRECTORY of its own whose plug-in path holds only the folder the
// test installs into and the few system plug-ins a batch needs (Script-Fu, JPEG, PNG, PNM), so GIMP starts
// without querying every plug-in it ships. Batches run headless ("gimp -i -b") on the test's display,
// which the application the filter starts uses.

#include "PluginFixtures.h"

#include "app/plugininstall/PluginInstaller.h"
#include "core/system/OpenPanel.h"
#include "support/XTestSession.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace GimpFixtures
{
    /** The gimp program on PATH, or empty. */
    inline std::string gimpProgram()
    {
        const char* path = std::getenv ("PATH");
        for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "/usr/bin", ":", ""))
            if (const juce::File program (folder + "/gimp"); program.existsAsFile())
                return program.getFullPathName().toStdString();
        return {};
    }

    /** GIMP's folder of system plug-ins (gimplibdir + "/plug-ins"). */
    inline std::string systemPlugIns() { return "/usr/lib/gimp/2.0/plug-ins"; }

    struct PrivateGimp
    {
        std::string folder;      // GIMP2_DIRECTORY
        std::string plugIns;     // its per-user plug-in folder, where the filter is installed

        explicit PrivateGimp (const std::string& root) : folder (root + "/gimp"), plugIns (folder + "/plug-ins")
        {
            for (const auto* sub : { "plug-ins", "system", "scripts", "gradients", "brushes", "patterns", "palettes" })
                juce::File (folder + "/" + sub).createDirectory();
            for (const auto* name : { "script-fu", "file-jpeg", "file-png", "file-pnm" })
                juce::File (systemPlugIns() + "/" + name).createSymbolicLink (juce::File (folder + "/system/" + name), true);
            for (const auto* name : { "script-fu.init", "script-fu-compat.init" })
                juce::File ("/usr/share/gimp/2.0/scripts/" + juce::String (name))
                    .createSymbolicLink (juce::File (folder + "/scripts/" + name), true);
            JobFixtures::writeFile (folder + "/gimprc", "(plug-in-path \"${gimp_dir}/plug-ins:${gimp_dir}/system\")\n"
                                                        "(script-fu-path \"${gimp_dir}/scripts\")\n");
        }

        /** Installs the built plug-in folder (program and bundle) into the plug-in folder as a person does
            with the application's installer: "Choose Folder..." and a panel that answers that folder. */
        void installBuiltFilter() const
        {
            struct Answers : PluginInstaller::Dialogs, OpenPanel
            {
                juce::File folder;
                juce::StringArray alerts;
                Choice askInstallerChoice (const juce::String&, const juce::String&) override { return Choice::chooseFolder; }
                bool askToUpdate (const juce::String&, const juce::String&) override { return true; }
                void showAlert (const juce::String& title, const juce::String& text) override { alerts.add (title + ": " + text); }
                Result run (const Request&) override
                {
                    Result result;
                    result.confirmed = true;
                    result.files.add (folder);
                    result.directory = folder;
                    return result;
                }
            } answers;
            struct NoAdministrator : PluginInstaller::Administrator
            {
                Result run (const juce::String&) override { return {}; }
            } administrator;
            answers.folder = juce::File (plugIns);
            auto environment = PluginInstaller::Environment::standard();
            environment.source = juce::File (VELIMORA_GIMP_FILTER_PROGRAM).getParentDirectory();
            environment.applicationFolder = environment.source.getParentDirectory().getParentDirectory();
            environment.systemFolder = juce::File();
            PluginInstaller::show (environment, answers, answers, administrator);
            if (answers.alerts.size() != 1 || ! answers.alerts[0].startsWith ("Plugin installed: " + juce::String (plugIns) + "/velimora-studio-filter\n"))
                ADD_FAILURE() << "the installer said: " << answers.alerts.joinIntoString ("\n");
        }

        /** Starts "gimp -i" on display with the batch file; standard error goes to log. */
        std::unique_ptr<XTestSession::Running> runBatch (const juce::String& display, const std::string& script,
                                                          const std::string& log) const
        {
            juce::StringPairArray environment;
            environment.set ("GIMP2_DIRECTORY", folder);
            return std::make_unique<XTestSession::Running> (
                gimpProgram(), display,
                juce::StringArray { "-i", "-d", "-f", "-n", "-b", "(load \"" + juce::String (script) + "\")", "-b", "(gimp-quit 0)" },
                environment, juce::File (log));
        }
    };

    /** Text as a Script-Fu string: a literal, or for a long text its pieces joined. */
    inline std::string schemeString (const std::string& text)
    {
        // Script-Fu's reader refuses a string literal past a few kilobytes: a longer text is joined
        // from pieces at run time.
        constexpr size_t piece = 1000;
        const auto literal = [] (const std::string& part)
        {
            std::string quoted = "\"";
            for (const char c : part)
            {
                if (c == '"' || c == '\\')
                    quoted += '\\';
                quoted += c;
            }
            return quoted + "\"";
        };
        if (text.size() <= piece)
            return literal (text);
        std::string joined = "(string-append";
        for (size_t at = 0; at < text.size(); at += piece)
            joined += " " + literal (text.substr (at, piece));
        return joined + ")";
    }

    /** A binary PPM (P6, 8-bit) as width, height and RGB bytes; width 0 when it cannot be read. */
    struct PpmImage
    {
        int width = 0, height = 0;
        std::string rgb;

        int at (int x, int y, int c) const { return (uint8_t) rgb[(size_t) ((y * width + x) * 3 + c)]; }

        static PpmImage read (const std::string& path)
        {
            PpmImage p;
            const auto bytes = JobFixtures::readFile (path);
            size_t at = 0;
            auto token = [&] {
                std::string word;
                while (at < bytes.size())
                {
                    const char c = bytes[at];
                    if (c == '#')
                        while (at < bytes.size() && bytes[at] != '\n')
                            ++at;
                    else if (std::isspace ((unsigned char) c))
                    {
                        ++at;
                        if (! word.empty())
                            return word;
                    }
                    else
                    {
                        word += c;
                        ++at;
                    }
                }
                return word;
            };
            if (token() != "P6")
                return p;
            const int w = std::atoi (token().c_str()), h = std::atoi (token().c_str());
            if (token() != "255" || w <= 0 || h <= 0 || bytes.size() - at != (size_t) w * (size_t) h * 3)
                return p;
            p.width = w;
            p.height = h;
            p.rgb = bytes.substr (at);
            return p;
        }

        juce::Image image() const
        {
            juce::Image picture (juce::Image::RGB, std::max (1, width), std::max (1, height), true);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint8) at (x, y, 0), (juce::uint8) at (x, y, 1), (juce::uint8) at (x, y, 2)));
            return picture;
        }
    };

    /** Processes running program whose environment holds the entry (e.g. "GIMP2_DIRECTORY=/..."). */
    inline std::vector<int> processesOf (const std::string& program, const std::string& environmentEntry)
    {
        std::vector<int> found;
        const auto wanted = juce::File (program).getLinkedTarget();
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const int pid = entry.getFile().getFileName().getIntValue();
            if (pid <= 0 || PluginFixtures::hasExited (pid))
                continue;
            char exe[4096] = {};
            if (::readlink (("/proc/" + std::to_string (pid) + "/exe").c_str(), exe, sizeof (exe) - 1) <= 0 || juce::File (exe) != wanted)
                continue;
            const auto environment = JobFixtures::readFile ("/proc/" + std::to_string (pid) + "/environ");
            if (environment.find (environmentEntry + '\0') != std::string::npos)
                found.push_back (pid);
        }
        return found;
    }
}
