#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

class OpenPanel;

// Installs the GIMP filter folder the application carries ("PlugIns/velimora-studio-filter", identified by
// its inner bundle's Info.plist) into GIMP's plug-in folders or a folder the user chooses. Runs on the
// message thread; every result ends in an alert. The dialogs, the folder panel and the administrator step
// are behind the interfaces below, which tests replace.
namespace PluginInstaller
{
    struct Target
    {
        juce::String name;
        juce::File folder;
    };

    struct Outcome
    {
        bool ok = false;
        juce::String message;      // the failure's text
        bool permissionDenied = false;
    };

    // The modal alerts of the installer.
    class Dialogs
    {
    public:
        enum class Choice { installEverywhere, chooseFolder, done };

        virtual ~Dialogs() = default;
        virtual Choice askInstallerChoice (const juce::String& title, const juce::String& text) = 0;
        virtual bool askToUpdate (const juce::String& title, const juce::String& text) = 0;
        virtual void showAlert (const juce::String& title, const juce::String& text) = 0;
    };

    // Runs a shell program as administrator; the application's runs `pkexec /bin/sh -c <program>`.
    class Administrator
    {
    public:
        struct Result
        {
            bool ok = false;
            bool cancelled = false;
            juce::String errors;
        };

        virtual ~Administrator() = default;
        virtual Result run (const juce::String& program) = 0;
    };

    // Where the installer looks and what it installs; the application's comes from `standard`.
    struct Environment
    {
        juce::File source;            // the carried filter folder
        juce::File applicationFolder; // nothing is installed inside it
        juce::File systemFolder;      // GIMP's system plug-in folder; none when GIMP's library was not found
        juce::File configHome;        // $XDG_CONFIG_HOME, or ~/.config
        juce::String pluginId;        // the inner bundle's identifier
        // The copy into a target folder: copyPluginFolder unless a test puts a failing one here.
        std::function<Outcome (const Environment&, const juce::File& folder)> copy;

        static Environment standard();
    };

    // The system target, then the per-user GIMP 2.10 target when "GIMP/2.10" exists in configHome.
    juce::Array<Target> findTargets (const Environment& environment);

    // True when nothing is at destination or it is this plug-in; else the unrelated-item message.
    Outcome checkExistingPluginAt (const juce::File& destination, const juce::String& pluginId);

    // The path with every link of its existing part resolved; missing components appended as they are.
    juce::String resolveRealPath (const juce::File& file);

    // Copies the source folder into folder through a temporary item beside the destination.
    Outcome copyPluginFolder (const Environment& environment, const juce::File& folder);

    // The administrator script with the source, folder and identifier quoted in front of it.
    juce::String administratorProgram (const juce::File& source, const juce::File& folder, const juce::String& pluginId);

    // Only into the system target's folder; one attempt.
    Outcome installWithAdministratorRights (const Environment& environment, const juce::File& folder, Administrator& administrator);

    // "Install / Update": every target, the report in one alert.
    void installEverywhere (const Environment& environment, Dialogs& dialogs, Administrator& administrator);

    // "Choose Folder...": the panel opens in the remembered folder ("VelimoraPluginInstallFolder").
    void installIntoChosenFolder (const Environment& environment, Dialogs& dialogs, OpenPanel& panel);

    // The installer's first alert and what follows its answer.
    void show (const Environment& environment, Dialogs& dialogs, OpenPanel& panel, Administrator& administrator);

    // The framework's modal alerts and pkexec.
    std::unique_ptr<Dialogs> createDefaultDialogs();
    std::unique_ptr<Administrator> createDefaultAdministrator();

    // The shell quoting of the administrator program: 'text', each ' as '\''.
    juce::String shellQuoted (const juce::String& text);
}
