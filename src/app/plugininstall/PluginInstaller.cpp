/*
 * Copies the carried filter folder into GIMP plug-in folders and reports the result in alerts.
 * show first checks that the carried folder is the expected plug-in, then the user's answer leads
 * to the found targets or to one chosen folder. Both routes normally end in copyPluginFolder,
 * which builds the copy under a temporary name and renames it, so a copy that breaks off never
 * appears under the plug-in's name. Failures travel as Outcome values, and permissionDenied is
 * what sends the system target on to the administrator script.
 */
#include "app/plugininstall/PluginInstaller.h"

#include "app/plugininstall/GimpInstallScript.h"
#include "bridge/session/BundleIdentity.h"
#include "bridge/session/PropertyList.h"
#include "bridge/session/Session.h"
#include "core/settings/UserDefaults.h"
#include "core/system/OpenPanel.h"
#include "core/system/RunningExecutable.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
    const char* const bundleName = "VelimoraStudioPlugin.plugin";
    const char* const installFolderKey = "VelimoraPluginInstallFolder";
    const char* const pluginAlertTitle = "Velimora Studio Plugin";

    // Reads <pluginFolder>/VelimoraStudioPlugin.plugin/Contents/Info.plist. A missing, linked or
    // oversized file gives nullopt, which isThisPlugin takes as "not this plug-in".
    std::optional<VelimoraPluginBridge::PropertyList> readBundleInfo (const juce::File& pluginFolder)
    {
        const auto path = pluginFolder.getChildFile (bundleName).getChildFile ("Contents/Info.plist").getFullPathName().toStdString();
        struct stat info {};
        // lstat describes a link itself, so a linked plist fails the regular-file test. The size
        // is checked before the whole file is read into memory.
        if (::lstat (path.c_str(), &info) != 0 || ! S_ISREG (info.st_mode)
            || info.st_size > VelimoraPluginBridge::Session::maxPropertyListBytes)
            return std::nullopt;
        std::ifstream in (path, std::ios::binary);
        const std::string bytes ((std::istreambuf_iterator<char> (in)), {});
        return VelimoraPluginBridge::PropertyList::parse (bytes.data(), bytes.size());
    }

    // A real folder (not a link) whose inner bundle names this plug-in's identifier, or no identifier and
    // the bundle's name.
    bool isThisPlugin (const juce::File& item, const juce::String& pluginId)
    {
        struct stat info {};
        if (::lstat (item.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
            return false;
        const auto plist = readBundleInfo (item);
        if (! plist)
            return false;
        // An identifier, when present, decides alone: a bundle with another identifier is refused
        // even if its name matches.
        if (const auto id = plist->getString ("CFBundleIdentifier"))
            return juce::String::fromUTF8 (id->c_str()) == pluginId;
        const auto name = plist->getString ("CFBundleName");
        return name && *name == "VelimoraStudioPlugin";
    }

    // Uses lstat so that a link whose target is gone still counts as an item occupying the name.
    bool somethingAt (const juce::File& item)
    {
        struct stat info {};
        return ::lstat (item.getFullPathName().toRawUTF8(), &info) == 0;
    }

    // Without an error code the message stands alone and permissionDenied stays false. With one,
    // the system's text follows a colon, as in "Could not create /x: Permission denied".
    PluginInstaller::Outcome failure (const juce::String& message, const std::error_code& error = {})
    {
        PluginInstaller::Outcome outcome;
        outcome.message = error ? message + ": " + juce::String (error.message()) : message;
        outcome.permissionDenied = error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
        return outcome;
    }

    // A fresh UUID on each call keeps the new copy and the previous copy, which can sit in the
    // same folder during a replacement, from sharing a name.
    juce::String temporaryName()
    {
        return ".VelimoraPlugin-" + juce::Uuid().toDashedString();
    }

    fs::path pathOf (const juce::File& file) { return fs::path (file.getFullPathName().toStdString()); }

    // Compares text only, so callers resolve links first. The added slash keeps "/opt/app2" from
    // counting as inside "/opt/app"; a folder does not count as inside itself.
    bool isInside (const juce::String& path, const juce::String& folder)
    {
        return path.startsWith (folder.endsWithChar ('/') ? folder : folder + "/");
    }
}

// Leaves copy empty, so installEverywhere falls back to copyPluginFolder. Without the build's
// system directory, systemFolder stays an empty File, which findTargets leaves out.
PluginInstaller::Environment PluginInstaller::Environment::standard()
{
    Environment environment;
    environment.applicationFolder = RunningExecutable::folder();
    environment.source = environment.applicationFolder.getChildFile ("PlugIns/velimora-studio-filter");
#ifdef VELIMORA_GIMP_SYSTEM_PLUGIN_DIR
    environment.systemFolder = juce::File (VELIMORA_GIMP_SYSTEM_PLUGIN_DIR);
#endif
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // An unset or relative XDG_CONFIG_HOME falls back to .config in the home folder.
    environment.configHome = juce::File::isAbsolutePath (configHome)
                               ? juce::File (configHome)
                               : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    environment.pluginId = juce::String (BundleIdentity::pluginId());
    return environment;
}

juce::Array<PluginInstaller::Target> PluginInstaller::findTargets (const Environment& environment)
{
    juce::Array<Target> targets;
    if (environment.systemFolder != juce::File())
        targets.add ({ "GIMP (all users)", environment.systemFolder });
    // The test is on GIMP/2.10, not on plug-ins inside it: plug-ins may still be missing, and
    // copyPluginFolder creates it.
    const auto gimp = environment.configHome.getChildFile ("GIMP/2.10");
    if (gimp.isDirectory())
        targets.add ({ "GIMP 2.10", gimp.getChildFile ("plug-ins") });
    return targets;
}

PluginInstaller::Outcome PluginInstaller::checkExistingPluginAt (const juce::File& destination, const juce::String& pluginId)
{
    if (! somethingAt (destination) || isThisPlugin (destination, pluginId))
        return { true, {}, false };
    // No error code is passed, so permissionDenied is false and an unrelated item in the system
    // folder does not lead to the administrator step.
    return failure ("An unrelated item or alias already exists at " + destination.getFullPathName()
                    + ". Move it aside before installing.");
}

// realpath fails on a path that does not exist yet, so the loop climbs to the nearest parent that
// resolves and collects the names it drops. For /home/a/link/new/x, with link pointing to /data
// and new missing, it keeps "new" and "x", resolves link and returns /data/new/x.
juce::String PluginInstaller::resolveRealPath (const juce::File& file)
{
    auto path = file.getFullPathName();
    juce::StringArray missing;
    while (path.isNotEmpty())
    {
        char resolved[PATH_MAX];
        if (::realpath (path.toRawUTF8(), resolved) != nullptr)
        {
            path = juce::String::fromUTF8 (resolved);
            break;
        }
        // The root's parent is the root again, so without this stop a failure there would loop
        // forever.
        if (path == "/")
            break;
        const juce::File f (path);
        // Inserted at the front because the climb meets the last name first.
        missing.insert (0, f.getFileName());
        path = f.getParentDirectory().getFullPathName();
    }
    for (const auto& component : missing)
        path = path.endsWithChar ('/') ? path + component : path + "/" + component;
    return path;
}

// The checks come before anything is created, so a refused folder is left untouched. The order
// after that is create, copy to a temporary name, check again, rename, clean up.
PluginInstaller::Outcome PluginInstaller::copyPluginFolder (const Environment& environment, const juce::File& folder)
{
    const auto destination = folder.getChildFile (environment.source.getFileName());
    if (auto check = checkExistingPluginAt (destination, environment.pluginId); ! check.ok)
        return check;
    // Both sides are resolved so that a link leading back into the application folder is
    // recognised too.
    if (isInside (resolveRealPath (destination), resolveRealPath (environment.applicationFolder)))
        return failure ("Choose a plugin folder outside Velimora Studio's application folder.");

    std::error_code error;
    // A folder that already exists is not an error here. A refusal by the system sets
    // permissionDenied through failure.
    fs::create_directories (pathOf (folder), error);
    if (error)
        return failure ("Could not create " + folder.getFullPathName(), error);

    // The temporary copy lies in the destination's own folder because a rename works only within
    // one file system.
    const auto temporary = pathOf (folder.getChildFile (temporaryName()));
    Outcome outcome;
    // copy_symlinks recreates links as links instead of copying what they point to.
    fs::copy (pathOf (environment.source), temporary, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    // The destination is checked a second time because the copy takes time and another item may
    // have appeared there meanwhile.
    if (error)
        outcome = failure ("Could not copy the plugin into " + folder.getFullPathName(), error);
    else if (auto again = checkExistingPluginAt (destination, environment.pluginId); ! again.ok)
        outcome = again;
    else if (! somethingAt (destination))
    {
        fs::rename (temporary, pathOf (destination), error);
        outcome = error ? failure ("Could not install the plugin into " + folder.getFullPathName(), error) : Outcome { true, {}, false };
    }
    else
    {
        // A folder is not replaced by a rename: the previous copy goes aside and comes back on failure.
        const auto previous = pathOf (folder.getChildFile (temporaryName()));
        // If this first rename fails, nothing has moved and the installed copy stays where it was.
        fs::rename (pathOf (destination), previous, error);
        if (! error)
        {
            fs::rename (temporary, pathOf (destination), error);
            // Putting the old copy back and deleting it use a separate code, so error still holds
            // the result of the rename that the outcome below reports.
            std::error_code ignored;
            if (error)
                fs::rename (previous, pathOf (destination), ignored);
            else
                fs::remove_all (previous, ignored);
        }
        outcome = error ? failure ("Could not replace the plugin in " + folder.getFullPathName(), error) : Outcome { true, {}, false };
    }
    std::error_code ignored;
    // After a successful rename nothing is left under this name and the call does nothing; after a
    // failure it clears the full or partial copy.
    fs::remove_all (temporary, ignored);
    return outcome;
}

// Single quotes make the shell take every character literally, except the quote itself, which has
// to close the string, be escaped and reopen it: it's becomes 'it'\''s'.
juce::String PluginInstaller::shellQuoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

// The assignments stand before the script text so that the variables are set when it runs. Each
// value is quoted, so spaces, dollar signs or line breaks in a path stay part of the value.
juce::String PluginInstaller::administratorProgram (const juce::File& source, const juce::File& folder, const juce::String& pluginId)
{
    return "source=" + shellQuoted (source.getFullPathName()) + "\nfolder=" + shellQuoted (folder.getFullPathName())
           + "\nplugin_id=" + shellQuoted (pluginId) + "\n" + juce::String::fromUTF8 (GimpInstallScript::text());
}

PluginInstaller::Outcome PluginInstaller::installWithAdministratorRights (const Environment& environment, const juce::File& folder,
                                                                          Administrator& administrator)
{
    // The program runs with administrator rights, so a folder other than the system target is
    // refused before any prompt. The empty test is needed as well, since an empty folder would
    // equal an empty systemFolder.
    if (environment.systemFolder == juce::File() || folder != environment.systemFolder)
        return failure ("Unsupported GIMP installation folder.");
    const auto result = administrator.run (administratorProgram (environment.source, folder, environment.pluginId));
    if (result.ok)
        return { true, {}, false };
    if (result.cancelled)
        return failure ("GIMP installation was cancelled. Other successful installations are listed separately.");
    // Error output that is blank after trimming is replaced by a general sentence, so the report
    // has a reason to show.
    const auto errors = result.errors.trim();
    return failure (errors.isNotEmpty() ? errors : juce::String ("The system could not install the GIMP plugin."));
}

// Targets are handled one after another, and a failure is collected without stopping the rest, so
// one alert can list both successes and failures.
void PluginInstaller::installEverywhere (const Environment& environment, Dialogs& dialogs, Administrator& administrator)
{
    const auto targets = findTargets (environment);
    juce::StringArray installed, failed;
    bool userTargetFound = false;
    for (const auto& target : targets)
    {
        const bool isSystem = target.folder == environment.systemFolder;
        userTargetFound = userTargetFound || ! isSystem;
        auto outcome = environment.copy ? environment.copy (environment, target.folder) : copyPluginFolder (environment, target.folder);
        // The administrator step follows only a permission failure on the system folder, and its
        // outcome replaces the first one. Other failures, such as a full disk or an unrelated
        // item, are reported directly.
        if (! outcome.ok && isSystem && outcome.permissionDenied)
            outcome = installWithAdministratorRights (environment, target.folder, administrator);
        if (outcome.ok)
            installed.add (target.name + "\n" + target.folder.getFullPathName());
        else
            failed.add (target.name + ": " + (outcome.message.isNotEmpty() ? outcome.message : juce::String ("Installation failed.")));
    }

    // Later sections begin with blank lines to separate them from the one before; trimStart below
    // removes those when a section comes first.
    juce::String report;
    if (! installed.isEmpty())
        report << installed.joinIntoString ("\n\n") << "\n\nRestart GIMP before using the plugin.";
    if (! userTargetFound)
        report << "\n\nNo GIMP 2.10 folder was found for this user. Open GIMP once, then run Install / Update again, "
                  "or choose a custom folder.";
    if (! failed.isEmpty())
        report << "\n\nCould not install:\n" << failed.joinIntoString ("\n\n")
               << "\n\nFor your own GIMP, use Choose Folder and select its plug-ins folder, or a folder added under "
                  "GIMP's Preferences > Folders > Plug-ins.";
    dialogs.showAlert (failed.isEmpty() ? "Plugin installed" : "Plugin installation results",
                       report.trimStart());
}

// Copies into one folder of the user's choice. Unlike installEverywhere, it calls copyPluginFolder
// directly and has no administrator step, so a permission failure is just shown.
void PluginInstaller::installIntoChosenFolder (const Environment& environment, Dialogs& dialogs, OpenPanel& panel)
{
    OpenPanel::Request request;
    request.title = "Install Velimora Studio Plugin";
    request.choosesFolders = true;
    const auto remembered = UserDefaults::getString (installFolderKey);
    // The remembered folder may have been deleted or never set; the panel then gets no initial
    // folder from here.
    if (juce::File::isAbsolutePath (remembered) && juce::File (remembered).isDirectory())
        request.initialDirectory = juce::File (remembered);
    const auto chosen = panel.run (request);
    if (! chosen.confirmed || chosen.files.isEmpty())
        return;
    const auto folder = chosen.files.getFirst();
    const auto destination = folder.getChildFile (environment.source.getFileName());

    // Three cases: this plug-in is there and the user confirms replacing it, something else is
    // there and the installation ends with the message, or the name is free and the copy starts
    // without a question.
    if (isThisPlugin (destination, environment.pluginId))
    {
        if (! dialogs.askToUpdate ("Update Velimora Studio Plugin?",
                                   "Replace the copy in " + folder.getFullPathName() + ", then restart GIMP."))
            return;
    }
    else if (somethingAt (destination))
    {
        dialogs.showAlert (pluginAlertTitle, checkExistingPluginAt (destination, environment.pluginId).message);
        return;
    }

    const auto outcome = copyPluginFolder (environment, folder);
    if (! outcome.ok)
    {
        dialogs.showAlert (pluginAlertTitle, outcome.message.isNotEmpty() ? outcome.message
                                                                          : juce::String ("The plugin could not complete this operation."));
        return;
    }
    // Stored only after a successful copy, so a folder that failed does not replace the remembered
    // one.
    UserDefaults::setValue (installFolderKey, folder.getFullPathName());
    dialogs.showAlert ("Plugin installed",
                       destination.getFullPathName()
                           + "\n\nRestart GIMP. When this is not one of GIMP's own plug-ins folders, add it under Edit > "
                             "Preferences > Folders > Plug-ins first. Choose Velimora Studio under Filters > Artistic.");
}

// Offers the choice once and carries out one action; it does not return to the first alert
// afterwards.
void PluginInstaller::show (const Environment& environment, Dialogs& dialogs, OpenPanel& panel, Administrator& administrator)
{
    // Both installation routes copy environment.source without testing its identity themselves, so
    // this check has to come first.
    if (! isThisPlugin (environment.source, environment.pluginId))
    {
        dialogs.showAlert (pluginAlertTitle, "The plugin is missing from this copy of Velimora Studio. Reinstall the complete app.");
        return;
    }
    const auto info = readBundleInfo (environment.source);
    // A missing or different target identifier counts as the website edition.
    const auto target = info ? info->getString ("VelimoraTargetBundleIdentifier") : std::nullopt;
    const auto edition = target && *target == BundleIdentity::appStoreEditionId() ? "app store edition" : "website edition";
    const auto version = info ? info->getString ("CFBundleShortVersionString") : std::nullopt;
    const auto text = "Included plugin: " + juce::String::fromUTF8 (version ? version->c_str() : "1.0") + " (" + edition
                      + ")\n\nInstall / Update copies the plugin into GIMP's system plug-in folder and your own GIMP "
                        "2.10 plug-in folder. The system may ask for an administrator password for the system folder. "
                        "Restart GIMP after installation.\n\nChoose Folder supports other versions or custom plugin locations.";
    switch (dialogs.askInstallerChoice ("GIMP Plugin", text))
    {
        case Dialogs::Choice::installEverywhere: installEverywhere (environment, dialogs, administrator); break;
        case Dialogs::Choice::chooseFolder:      installIntoChosenFolder (environment, dialogs, panel); break;
        case Dialogs::Choice::done:              break;
    }
}
