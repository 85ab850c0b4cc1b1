// The GIMP filter's installer in scratch folders (HOME and the XDG folders point there): its targets and
// report, refusals that leave the destination as it was, the chosen folder with its remembered setting and
// the update question, and the administrator step (a stand-in here; the program it gets is run as this user).

#include "app/plugininstall/PluginInstaller.h"
#include "core/settings/UserDefaults.h"
#include "core/system/OpenPanel.h"
#include "support/JobFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace
{
    // The source bundle's Info.plist and the environment both get this identifier, so the copy to
    // install counts as the expected plug-in. The "another bundle" case below uses a different one
    // to be refused.
    const juce::String pluginId = "org.example.VelimoraStudioPlugin";

    // A filter folder: the inner bundle's Info.plist says identifier; the program holds marker.
    void makeFilterFolder (const std::string& folder, const std::string& identifier, const std::string& marker)
    {
        // Creates the missing parents too, so the two files written next have their folders. It
        // also works on a folder that already exists, which lets a test rewrite the source with a
        // new marker.
        juce::File (folder + "/VelimoraStudioPlugin.plugin/Contents/Linux").createDirectory();
        JobFixtures::writeFile (folder + "/VelimoraStudioPlugin.plugin/Contents/Info.plist",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "    <key>CFBundleIdentifier</key>\n    <string>" + identifier + "</string>\n"
                                "    <key>CFBundleName</key>\n    <string>VelimoraStudioPlugin</string>\n"
                                "    <key>CFBundleShortVersionString</key>\n    <string>3.1</string>\n</dict>\n</plist>\n");
        // The marker is the program's whole content, so reading it back tells which copy is
        // installed. The mode is set explicitly because the first test checks that the execute bit
        // survives the installation.
        JobFixtures::writeFile (folder + "/velimora-studio-filter", marker);
        ::chmod ((folder + "/velimora-studio-filter").c_str(), 0755);
    }

    // Every item below folder: its kind and contents (a link's target), by relative path.
    std::map<std::string, std::string> tree (const std::string& folder)
    {
        // An ordered map keyed by relative path, so two snapshots of the same folder compare with
        // == and a changed, added or missing item shows up as a difference.
        std::map<std::string, std::string> items;
        std::error_code error;
        // The error_code forms keep a missing folder from throwing; it gives an empty map. The
        // iterator does not follow links to folders by default, so a linked folder is one item and
        // its contents stay out of the snapshot.
        for (auto it = fs::recursive_directory_iterator (folder, error); it != fs::recursive_directory_iterator(); it.increment (error))
        {
            const auto relative = fs::relative (it->path(), folder).string();
            // Links are tested first because is_directory follows them: a link to a folder would
            // otherwise be recorded as "folder", and a dangling one would be read as a file.
            if (it->is_symlink())
                items[relative] = "link " + fs::read_symlink (it->path()).string();
            else if (it->is_directory())
                items[relative] = "folder";
            else
                items[relative] = JobFixtures::readFile (it->path().string());
        }
        return items;
    }

    // Tells whether an installation left a working item directly in folder, by its name's prefix;
    // rfind at position 0 matches only at the start. A folder that cannot be read gives false, so
    // callers also check that the marker arrived.
    bool temporaryItemsIn (const std::string& folder)
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator (folder, error))
            if (entry.path().filename().string().rfind (".VelimoraPlugin-", 0) == 0)
                return true;
        return false;
    }

    // Both the installer's opening choice and its later messages are stored as alerts. After a
    // normal run alerts[0] is therefore the opening dialog and alerts[1] the result.
    struct Alert
    {
        juce::String title, text;
    };

    // Answers the installer's dialogs from preset values and keeps what was shown. The records
    // grow over several runs, so a test clears alerts before it counts again.
    struct ScriptedDialogs : PluginInstaller::Dialogs
    {
        Choice choice = Choice::done;
        // Answers to the update question, used from the front, one for each question.
        std::deque<bool> updateAnswers;
        juce::StringArray updateQuestions;
        std::vector<Alert> alerts;

        Choice askInstallerChoice (const juce::String& title, const juce::String& text) override
        {
            alerts.push_back ({ title, text });
            return choice;
        }

        bool askToUpdate (const juce::String& title, const juce::String& text) override
        {
            updateQuestions.add (title + "|" + text);
            // With no answer left the reply is no, so a question the test did not plan for cannot
            // agree to a replacement.
            const bool answer = ! updateAnswers.empty() && updateAnswers.front();
            if (! updateAnswers.empty())
                updateAnswers.pop_front();
            return answer;
        }

        void showAlert (const juce::String& title, const juce::String& text) override { alerts.push_back ({ title, text }); }
    };

    // Returns the preset folder as the panel's choice and keeps each request, so a test can check
    // the title and the folder the panel was to open in.
    struct ScriptedPanel : OpenPanel
    {
        juce::File answer;
        std::vector<Request> requests;

        Result run (const Request& request) override
        {
            requests.push_back (request);
            Result result;
            // An empty File means the panel was cancelled: confirmed is false, the file list stays
            // empty and the directory is empty too.
            result.confirmed = answer != juce::File();
            if (result.confirmed)
                result.files.add (answer);
            result.directory = answer;
            return result;
        }
    };

    // Records the program it is given and returns the preset answer without running anything, so a
    // success here leaves no files in the system folder.
    struct ScriptedAdministrator : PluginInstaller::Administrator
    {
        Result answer;
        juce::StringArray programs;

        Result run (const juce::String& program) override
        {
            programs.add (program);
            return answer;
        }
    };

    // HOME and the XDG folders in a scratch folder, an application folder carrying the filter, GIMP's
    // system folder below the scratch folder.
    struct GimpPluginInstaller : ::testing::Test
    {
        JobFixtures::PrivateScratch scratch;
        PluginInstaller::Environment environment;
        ScriptedDialogs dialogs;
        ScriptedPanel panel;
        ScriptedAdministrator administrator;

        void SetUp() override
        {
            // GIMP's system folder is made without its plug-ins folder, and the user's .config
            // without GIMP/2.10. The installer therefore has to create the first, and finds no
            // per-user target until a test makes one.
            for (const char* folder : { "/home", "/home/.config", "/home/.local/share", "/app/PlugIns", "/usr/lib/gimp/2.0" })
                juce::File (scratch.root + folder).createDirectory();
            ::setenv ("HOME", (scratch.root + "/home").c_str(), 1);
            ::setenv ("XDG_CONFIG_HOME", (scratch.root + "/home/.config").c_str(), 1);
            ::setenv ("XDG_DATA_HOME", (scratch.root + "/home/.local/share").c_str(), 1);
            makeFilterFolder (scratch.root + "/app/PlugIns/velimora-studio-filter", pluginId.toStdString(), "new");
            // The source is a folder inside the application folder, and both are set: one is
            // copied from, the other is where chosen folders are refused.
            environment.source = juce::File (scratch.root + "/app/PlugIns/velimora-studio-filter");
            environment.applicationFolder = juce::File (scratch.root + "/app");
            environment.systemFolder = juce::File (scratch.root + "/usr/lib/gimp/2.0/plug-ins");
            environment.configHome = juce::File (scratch.root + "/home/.config");
            environment.pluginId = pluginId;
        }

        // One test takes the write permission from this folder. It is given back here, before the
        // scratch member is destroyed, because a user other than root cannot remove the contents
        // of a folder without write permission.
        void TearDown() override
        {
            ::chmod ((scratch.root + "/usr/lib/gimp/2.0").c_str(), 0755);
        }

        std::string userFolder() const { return scratch.root + "/home/.config/GIMP/2.10/plug-ins"; }
        std::string systemFolder() const { return environment.systemFolder.getFullPathName().toStdString(); }

        // Reads the program of the copy installed in folder. The name appears twice in the path
        // because the filter's folder and the program in it are called the same.
        static std::string marker (const std::string& folder)
        {
            return JobFixtures::readFile (folder + "/velimora-studio-filter/velimora-studio-filter");
        }

        // Runs the whole dialog flow with the choice to install into every target found. The
        // result is read from the recorded alerts and the files on disk.
        void installEverywhere()
        {
            dialogs.choice = PluginInstaller::Dialogs::Choice::installEverywhere;
            PluginInstaller::show (environment, dialogs, panel, administrator);
        }

        // Runs the same flow through the folder panel. Passing an empty path is not the way to
        // cancel here; the cancel case sets the panel's answer itself.
        void installIntoChosenFolder (const std::string& folder)
        {
            panel.answer = juce::File (folder);
            dialogs.choice = PluginInstaller::Dialogs::Choice::chooseFolder;
            PluginInstaller::show (environment, dialogs, panel, administrator);
        }
    };
}

TEST_F (GimpPluginInstaller, InstallEverywhereReportsEachTargetInOrder)
{
    installEverywhere();
    ASSERT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_EQ (dialogs.alerts[0].title, "GIMP Plugin");
    // The version 3.1 comes from the Info.plist that makeFilterFolder wrote, so this also shows
    // that the included bundle was read.
    EXPECT_TRUE (dialogs.alerts[0].text.startsWith ("Included plugin: 3.1 (website edition)\n\n")) << dialogs.alerts[0].text;
    EXPECT_EQ (dialogs.alerts[1].title, "Plugin installed");
    // The user has no GIMP/2.10 folder yet, so the system folder is the one target listed, and the
    // note about opening GIMP once follows the restart line.
    EXPECT_EQ (dialogs.alerts[1].text, "GIMP (all users)\n" + juce::String (systemFolder())
                                           + "\n\nRestart GIMP before using the plugin."
                                             "\n\nNo GIMP 2.10 folder was found for this user. Open GIMP once, then run "
                                             "Install / Update again, or choose a custom folder.");
    EXPECT_EQ (marker (systemFolder()), "new");
    struct stat info {};
    ASSERT_EQ (::stat ((systemFolder() + "/velimora-studio-filter/velimora-studio-filter").c_str(), &info), 0);
    // 0100 is the owner's execute bit.
    EXPECT_NE (info.st_mode & 0100, 0u) << "GIMP runs the program";
    EXPECT_FALSE (temporaryItemsIn (systemFolder()));

    // GIMP has run once for this user: its folder is the second target.
    juce::File (scratch.root + "/home/.config/GIMP/2.10").createDirectory();
    // Cleared so that index 1 is the result of the second run. That run finds the first run's copy
    // in the system folder and must still list it as installed.
    dialogs.alerts.clear();
    installEverywhere();
    ASSERT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_EQ (dialogs.alerts[1].text, "GIMP (all users)\n" + juce::String (systemFolder()) + "\n\nGIMP 2.10\n"
                                           + juce::String (userFolder()) + "\n\nRestart GIMP before using the plugin.");
    EXPECT_EQ (marker (userFolder()), "new");
    // Both targets were writable, so the administrator step must not have been used in either run.
    EXPECT_TRUE (administrator.programs.isEmpty());
    EXPECT_FALSE (temporaryItemsIn (userFolder()));
}

TEST_F (GimpPluginInstaller, ASystemFolderWithoutPermissionGetsOneAdministratorAttempt)
{
    juce::File (scratch.root + "/home/.config/GIMP/2.10").createDirectory();
    ::chmod ((scratch.root + "/usr/lib/gimp/2.0").c_str(), 0555);
    // Mode 0555 lets a user list the folder but not create plug-ins in it. Root ignores this, so
    // for root the copy function is replaced: the system target returns a permission failure, with
    // the last value true, and other targets go through the real copy.
    if (::geteuid() == 0) // the system folder's permissions do not stop root: its copy fails as a user's would
        environment.copy = [] (const PluginInstaller::Environment& e, const juce::File& folder)
        {
            if (folder == e.systemFolder)
                return PluginInstaller::Outcome { false, "Could not create " + folder.getFullPathName() + ": Permission denied", true };
            return PluginInstaller::copyPluginFolder (e, folder);
        };

    // The values are success, cancelled and failure text. This one is a cancelled request, which
    // has its own message in the report.
    administrator.answer = { false, true, {} };
    installEverywhere();
    ASSERT_EQ (administrator.programs.size(), 1);
    // The program starts with three shell assignments in single quotes: the source, the target
    // folder and the identifier. The paths here hold no quote; the last test covers those.
    EXPECT_TRUE (administrator.programs[0].startsWith ("source='" + environment.source.getFullPathName() + "'\nfolder='"
                                                       + juce::String (systemFolder()) + "'\nplugin_id='" + pluginId + "'\n"));
    ASSERT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_EQ (dialogs.alerts[1].title, "Plugin installation results");
    EXPECT_TRUE (dialogs.alerts[1].text.startsWith ("GIMP 2.10\n" + juce::String (userFolder()) + "\n\nRestart GIMP before using the plugin."));
    EXPECT_TRUE (dialogs.alerts[1].text.contains ("\n\nCould not install:\nGIMP (all users): GIMP installation was cancelled. "
                                                  "Other successful installations are listed separately.\n\n"))
        << dialogs.alerts[1].text;
    // The per-user copy is made even though the system target failed, so one refused target does
    // not stop the other.
    EXPECT_EQ (marker (userFolder()), "new");

    // The administrator's success counts as installed; its failure text is reported as it is.
    const std::pair<PluginInstaller::Administrator::Result, juce::String> answers[] = {
        { { true, false, {} }, "" },
        { { false, false, "denied by policy\n" }, "GIMP (all users): denied by policy" },
        { { false, false, {} }, "GIMP (all users): The system could not install the GIMP plugin." },
    };
    // An empty failure text marks the case that must count as success. The per-user target is
    // installed again in each round, so a failure here gives the mixed title "Plugin installation
    // results".
    for (const auto& [answer, failure] : answers)
    {
        administrator.answer = answer;
        dialogs.alerts.clear();
        installEverywhere();
        ASSERT_EQ (dialogs.alerts.size(), 2u);
        EXPECT_EQ (dialogs.alerts[1].title, failure.isEmpty() ? "Plugin installed" : "Plugin installation results");
        // The administrator writes nothing in this test, so whether the system target is listed as
        // installed follows from its answer alone.
        EXPECT_EQ (dialogs.alerts[1].text.contains ("GIMP (all users)\n" + juce::String (systemFolder())), failure.isEmpty());
        if (failure.isNotEmpty())
        {
            EXPECT_TRUE (dialogs.alerts[1].text.contains ("Could not install:\n" + failure + "\n\n")) << dialogs.alerts[1].text;
        }
    }
    // One cancelled run and three rounds of the table give 1 + 3 = 4 programs, so a run asks the
    // administrator once, even after a failure.
    EXPECT_EQ (administrator.programs.size(), 4);
}

TEST_F (GimpPluginInstaller, UnrelatedItemsAndLinksAtTheDestinationAreRefusedAndLeft)
{
    // A complete filter with the right identifier. The link case points at it to show that a link
    // is refused for being a link, whatever it leads to.
    makeFilterFolder (scratch.root + "/elsewhere", pluginId.toStdString(), "elsewhere");
    struct Case
    {
        // Used both as the name of the case's own scratch folder and as the text of a failed
        // check, so the cases cannot disturb each other.
        const char* name;
        std::function<void (const std::string& destination)> make;
    };
    const Case cases[] = {
        { "a file", [] (const std::string& d) { JobFixtures::writeFile (d, "mine"); } },
        { "a link to this plug-in", [&] (const std::string& d) { ::symlink ((scratch.root + "/elsewhere").c_str(), d.c_str()); } },
        { "a dangling link", [&] (const std::string& d) { ::symlink ((scratch.root + "/gone").c_str(), d.c_str()); } },
        { "another bundle", [] (const std::string& d) { makeFilterFolder (d, "org.example.Other", "other"); } },
        { "a folder without a bundle", [] (const std::string& d) { juce::File (d).createDirectory(); } },
    };
    for (const auto& c : cases)
    {
        const auto folder = scratch.root + "/" + c.name;
        juce::File (folder).createDirectory();
        const auto destination = folder + "/velimora-studio-filter";
        c.make (destination);
        // Taken after the unrelated item is made and compared after both attempts below. Since
        // links are recorded by their target, a replaced link would be noticed as well.
        const auto before = tree (folder);
        const auto refusal = "An unrelated item or alias already exists at " + juce::String (destination) + ". Move it aside before installing.";

        dialogs.alerts.clear();
        installIntoChosenFolder (folder);
        ASSERT_EQ (dialogs.alerts.size(), 2u) << c.name;
        EXPECT_EQ (dialogs.alerts[1].title, "Velimora Studio Plugin") << c.name;
        EXPECT_EQ (dialogs.alerts[1].text, refusal) << c.name;
        // The refusal comes without an update question, which is meant for a real copy of this
        // plug-in.
        EXPECT_TRUE (dialogs.updateQuestions.isEmpty()) << c.name;
        EXPECT_EQ (tree (folder), before) << c.name;

        // Calls the copy directly, without the dialog flow, because it must refuse by itself and
        // not rely on a check made before it.
        const auto outcome = PluginInstaller::copyPluginFolder (environment, juce::File (folder));
        EXPECT_FALSE (outcome.ok) << c.name;
        EXPECT_EQ (outcome.message, refusal) << c.name;
        EXPECT_EQ (tree (folder), before) << c.name;
    }
    // A folder whose installation was refused must not become the remembered one.
    EXPECT_FALSE (UserDefaults::containsKey ("VelimoraPluginInstallFolder"));

    // The per-user target refuses the same way, listed under "Could not install:".
    juce::File (userFolder()).createDirectory();
    // Creating the plug-ins folder above also created GIMP/2.10, which makes the per-user target
    // exist; this plain file then takes the filter's place in it.
    JobFixtures::writeFile (userFolder() + "/velimora-studio-filter", "mine");
    dialogs.alerts.clear();
    installEverywhere();
    ASSERT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_TRUE (dialogs.alerts[1].text.contains ("Could not install:\nGIMP 2.10: An unrelated item or alias already exists at "
                                                  + juce::String (userFolder()) + "/velimora-studio-filter."))
        << dialogs.alerts[1].text;
    EXPECT_EQ (JobFixtures::readFile (userFolder() + "/velimora-studio-filter"), "mine");
}

TEST_F (GimpPluginInstaller, AChosenFolderIsRememberedAndAnUpdateIsAskedFirst)
{
    // The folder does not exist yet, so the installer has to create it. The apostrophe and the
    // spaces check that the path is copied, reported and remembered unchanged.
    const auto folder = scratch.root + "/Jo's GIMP plug-ins";
    installIntoChosenFolder (folder);
    ASSERT_EQ (panel.requests.size(), 1u);
    EXPECT_EQ (panel.requests[0].title, "Install Velimora Studio Plugin");
    EXPECT_TRUE (panel.requests[0].choosesFolders);
    // Nothing is remembered before the first installation, so the panel gets no starting folder.
    EXPECT_EQ (panel.requests[0].initialDirectory, juce::File());
    ASSERT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_EQ (dialogs.alerts[1].title, "Plugin installed");
    EXPECT_TRUE (dialogs.alerts[1].text.startsWith (juce::String (folder) + "/velimora-studio-filter\n\nRestart GIMP."));
    EXPECT_EQ (marker (folder), "new");
    EXPECT_EQ (UserDefaults::getString ("VelimoraPluginInstallFolder"), juce::String (folder));
    EXPECT_TRUE (dialogs.updateQuestions.isEmpty());

    // Again: the panel opens there and asks before replacing; Cancel changes nothing and says nothing more.
    makeFilterFolder (environment.source.getFullPathName().toStdString(), pluginId.toStdString(), "newer");
    // The source already says "newer" while the installed copy still says "new", so an unwanted
    // replacement would change this snapshot.
    const auto before = tree (folder);
    dialogs.alerts.clear();
    dialogs.updateAnswers = { false };
    installIntoChosenFolder (folder);
    ASSERT_EQ (panel.requests.size(), 2u);
    EXPECT_EQ (panel.requests[1].initialDirectory, juce::File (folder));
    ASSERT_EQ (dialogs.updateQuestions.size(), 1);
    EXPECT_EQ (dialogs.updateQuestions[0], "Update Velimora Studio Plugin?|Replace the copy in " + juce::String (folder) + ", then restart GIMP.");
    // The one alert is the opening choice; declining the update brings neither a success nor a
    // failure message.
    EXPECT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (tree (folder), before);

    dialogs.alerts.clear();
    dialogs.updateAnswers = { true };
    installIntoChosenFolder (folder);
    ASSERT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_EQ (dialogs.alerts[1].title, "Plugin installed");
    EXPECT_EQ (marker (folder), "newer");
    EXPECT_FALSE (temporaryItemsIn (folder));
    // The marker has changed, so the trees cannot be equal. The same number of items shows that
    // nothing was added or lost in the replacement.
    EXPECT_EQ (tree (folder).size(), before.size());

    // A cancelled panel does nothing.
    dialogs.alerts.clear();
    panel.answer = juce::File();
    dialogs.choice = PluginInstaller::Dialogs::Choice::chooseFolder;
    PluginInstaller::show (environment, dialogs, panel, administrator);
    EXPECT_EQ (dialogs.alerts.size(), 1u);
}

TEST_F (GimpPluginInstaller, FoldersInsideTheApplicationFolderAreRefused)
{
    ::symlink ((scratch.root + "/app/PlugIns").c_str(), (scratch.root + "/shortcut").c_str());
    // A folder that does not exist yet, the application folder itself, and a path through a link:
    // shortcut/new/deeper leads to app/PlugIns/new/deeper. The last needs the existing part of the
    // path resolved although the rest is missing.
    for (const auto& folder : { scratch.root + "/app/PlugIns/GIMP", scratch.root + "/app", scratch.root + "/shortcut/new/deeper" })
    {
        const auto before = tree (scratch.root + "/app");
        dialogs.alerts.clear();
        installIntoChosenFolder (folder);
        ASSERT_EQ (dialogs.alerts.size(), 2u) << folder;
        EXPECT_EQ (dialogs.alerts[1].text, "Choose a plugin folder outside Velimora Studio's application folder.") << folder;
        // Also catches a folder created before the refusal, such as PlugIns/GIMP.
        EXPECT_EQ (tree (scratch.root + "/app"), before) << folder;
    }
    EXPECT_FALSE (UserDefaults::containsKey ("VelimoraPluginInstallFolder"));
}

TEST_F (GimpPluginInstaller, AMissingPluginIsReportedAndNothingElseAsked)
{
    environment.source = juce::File (scratch.root + "/app/PlugIns/missing");
    installEverywhere();
    // The single alert is the message about the missing plug-in, so the flow ends before the
    // choice set by installEverywhere is asked for.
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].title, "Velimora Studio Plugin");
    EXPECT_EQ (dialogs.alerts[0].text, "The plugin is missing from this copy of Velimora Studio. Reinstall the complete app.");
}

// The administrator's program, run as this user through /bin/sh as pkexec would run it, installs into a
// folder with a single quote; only the system target's folder is handed to the administrator.
TEST_F (GimpPluginInstaller, TheAdministratorProgramQuotesItsPaths)
{
    // Any folder other than the environment's system folder must be turned down before a program
    // is handed over.
    EXPECT_FALSE (PluginInstaller::installWithAdministratorRights (environment, juce::File (scratch.root + "/other"), administrator).ok);
    EXPECT_TRUE (administrator.programs.isEmpty());

    // A single quote would end a plainly quoted shell string, after which $(touch pwned) and the
    // backticks would run as commands. The installer has to escape the quote for the path to stay
    // one literal word.
    environment.systemFolder = juce::File (scratch.root + "/it's $(touch pwned) `x` \"q\"/plug-ins");
    struct RunAsThisUser : PluginInstaller::Administrator
    {
        std::string scratch;
        Result run (const juce::String& program) override
        {
            // The child becomes the shell. If that fails it leaves with _exit, so the test
            // program's exit handlers and buffered output do not run a second time in the child.
            const pid_t pid = ::fork();
            if (pid == 0)
            {
                ::setenv ("TMPDIR", scratch.c_str(), 1);
                ::execl ("/bin/sh", "sh", "-c", program.toRawUTF8(), (char*) nullptr);
                ::_exit (127);
            }
            int status = 0;
            ::waitpid (pid, &status, 0);
            // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first.
            // A shell ended by a signal, or the 127 from a failed start, counts as failure.
            return { WIFEXITED (status) && WEXITSTATUS (status) == 0, false, {} };
        }
    } asUser;
    asUser.scratch = scratch.root;
    const auto outcome = PluginInstaller::installWithAdministratorRights (environment, environment.systemFolder, asUser);
    EXPECT_TRUE (outcome.ok) << outcome.message;
    EXPECT_EQ (marker (environment.systemFolder.getFullPathName().toStdString()), "new");
    // The touch in the folder's name uses a relative path, so its file would land wherever the
    // shell was working. Both the scratch folder and the test's own working directory are checked.
    EXPECT_FALSE (juce::File (scratch.root + "/pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
}
