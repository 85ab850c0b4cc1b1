// The administrator's installation script for the GIMP filter folder, run directly as this user against
// temporary folders: it installs, refuses a linked path or an unrelated item, puts the previous copy back
// when the installation fails, and takes paths with a single quote.

#include "support/JobFixtures.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace
{
    const std::string pluginId = "org.example.VelimoraStudioPlugin";

    // A single quote inside the text closes the quoted string, adds an escaped quote and opens the
    // string again: GIMP's becomes 'GIMP'\''s'. Everything else stays literal between single
    // quotes, so spaces and dollar signs need no handling.
    std::string shellQuoted (const std::string& text)
    {
        std::string quoted = "'";
        for (const char c : text)
            quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);
        return quoted + "'";
    }

    // A filter folder whose bundle says identifier (and marker in its program).
    void makeFilterFolder (const std::string& folder, const std::string& identifier, const std::string& marker)
    {
        // Making the deepest folder makes its parents too, so this one call also creates folder
        // and the bundle.
        juce::File (folder + "/VelimoraStudioPlugin.plugin/Contents/Linux").createDirectory();
        JobFixtures::writeFile (folder + "/VelimoraStudioPlugin.plugin/Contents/Info.plist",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "    <key>CFBundleIdentifier</key>\n    <string>" + identifier + "</string>\n"
                                "    <key>CFBundleName</key>\n    <string>VelimoraStudioPlugin</string>\n</dict>\n</plist>\n");
        // The marker is the whole content of the program file; installedMarker reads it back to
        // tell which source a copy came from.
        JobFixtures::writeFile (folder + "/velimora-studio-filter", marker);
    }

    struct Outcome
    {
        // No shell exits with -1, so a script ended by a signal can't pass for one that succeeded.
        int status = -1;
        std::string errors;
    };

    // The script with its three lines in front, through /bin/sh, as the installer hands it to pkexec.
    Outcome runScript (const std::string& scratch, const std::string& source, const std::string& folder, bool failAfterBackup = false)
    {
        // The three values become shell assignments ahead of the script's own text. The whole goes
        // through sh -c and is parsed as code, so each value must pass through shellQuoted or a
        // quote in a path would end the string early.
        const auto program = "source=" + shellQuoted (source) + "\nfolder=" + shellQuoted (folder) + "\nplugin_id=" + shellQuoted (pluginId)
                             + "\n" + JobFixtures::readFile (VELIMORA_GIMP_INSTALL_SCRIPT);
        // Each run opens this file with "w", so the errors of an earlier run in the same scratch
        // folder are gone.
        const auto errors = scratch + "/errors.txt";
        // The redirection and the variables are set in the child alone, so the test process keeps
        // its own stderr and environment. If the shell can't be started, _exit gives 127 without
        // running the test program's exit handlers or flushing its copied buffers.
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            ::freopen (errors.c_str(), "w", stderr);
            ::setenv ("TMPDIR", scratch.c_str(), 1);
            if (failAfterBackup)
                ::setenv ("VELIMORA_INSTALL_FAIL_AFTER_BACKUP", "1", 1);
            ::execl ("/bin/sh", "sh", "-c", program.c_str(), (char*) nullptr);
            ::_exit (127);
        }
        // The wait comes before the error file is read, so the text is complete.
        int status = 0;
        ::waitpid (pid, &status, 0);
        return { WIFEXITED (status) ? WEXITSTATUS (status) : -1, JobFixtures::readFile (errors) };
    }

    std::string installedMarker (const std::string& folder)
    {
        // The name appears twice because the source folder is installed as velimora-studio-filter
        // and the program inside it has the same name.
        return JobFixtures::readFile (folder + "/velimora-studio-filter/velimora-studio-filter");
    }

    bool stagingLeft (const std::string& scratch)
    {
        // runScript points TMPDIR at the scratch folder, so the script's temporary folders are
        // looked for directly in it. The first match answers true; the cast to void only marks
        // entry as used.
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (scratch), false, "VelimoraPluginInstall.*", juce::File::findDirectories))
            return (void) entry, true;
        return false;
    }
}

TEST (GimpInstallScript, InstallsAndUpdatesIntoFoldersWithASingleQuote)
{
    JobFixtures::PrivateScratch scratch;
    makeFilterFolder (scratch.root + "/new", pluginId, "new");
    // Neither "GIMP's plug-ins" nor "2.10" exists yet, so the first run also has to create the
    // destination.
    const auto folder = scratch.root + "/GIMP's plug-ins/2.10";
    auto outcome = runScript (scratch.root, scratch.root + "/new", folder);
    ASSERT_EQ (outcome.status, 0) << outcome.errors;
    EXPECT_EQ (installedMarker (folder), "new");
    struct stat info {};
    ASSERT_EQ (::stat ((folder + "/velimora-studio-filter/VelimoraStudioPlugin.plugin/Contents/Info.plist").c_str(), &info), 0);
    // 0444 is the read bit for owner, group and others: mode 0644 passes, while 0600 leaves only
    // 0400 and fails.
    EXPECT_EQ (info.st_mode & 0444, 0444u) << "everyone reads the installed files";

    // A second source with its own marker, so "newer" can only come from replacing the installed
    // copy.
    makeFilterFolder (scratch.root + "/newer", pluginId, "newer");
    outcome = runScript (scratch.root, scratch.root + "/newer", folder);
    ASSERT_EQ (outcome.status, 0) << outcome.errors;
    EXPECT_EQ (installedMarker (folder), "newer");
    EXPECT_FALSE (stagingLeft (scratch.root));
}

TEST (GimpInstallScript, RefusesLinkedPathsAndUnrelatedItemsAndLeavesThem)
{
    JobFixtures::PrivateScratch scratch;
    makeFilterFolder (scratch.root + "/new", pluginId, "new");

    juce::File (scratch.root + "/real").createDirectory();
    // The link is a parent of the requested folder, not its last part, so checking the last part
    // alone would miss it. The message must name the link itself.
    ASSERT_EQ (::symlink ((scratch.root + "/real").c_str(), (scratch.root + "/linked").c_str()), 0);
    auto outcome = runScript (scratch.root, scratch.root + "/new", scratch.root + "/linked/plug-ins");
    EXPECT_NE (outcome.status, 0);
    EXPECT_NE (outcome.errors.find ("Plugin folder contains an alias: " + scratch.root + "/linked"), std::string::npos) << outcome.errors;
    // Had the script followed the link, the new folder would have appeared here.
    EXPECT_FALSE (juce::File (scratch.root + "/real/plug-ins").exists());

    struct Case
    {
        const char* name;
        // Puts the obstacle at destination, which doesn't exist before the call; only its parent
        // does.
        std::function<void (const std::string& destination)> make;
    };
    // The last case links to a valid bundle with the right identifier, so its refusal shows that
    // the link itself counts, not what it leads to.
    const Case cases[] = {
        { "another bundle", [] (const std::string& d) { makeFilterFolder (d, "org.example.Other", "other"); } },
        { "a file", [] (const std::string& d) { JobFixtures::writeFile (d, "other"); } },
        { "a link to this plug-in", [&] (const std::string& d) { ::symlink ((scratch.root + "/new").c_str(), d.c_str()); } },
    };
    for (const auto& c : cases)
    {
        const auto folder = scratch.root + "/" + c.name;
        juce::File (folder).createDirectory();
        const auto destination = folder + "/velimora-studio-filter";
        c.make (destination);
        // Taken after the obstacle is in place, so the comparison below covers both the obstacle
        // and anything the script might add beside it.
        const auto before = JobFixtures::snapshot (folder);
        outcome = runScript (scratch.root, scratch.root + "/new", folder);
        EXPECT_NE (outcome.status, 0) << c.name;
        EXPECT_NE (outcome.errors.find ("The destination contains a different item or alias."), std::string::npos) << c.name << outcome.errors;
        EXPECT_EQ (JobFixtures::snapshot (folder), before) << c.name;
    }
    EXPECT_FALSE (stagingLeft (scratch.root));
}

TEST (GimpInstallScript, AFailedInstallationPutsThePreviousCopyBack)
{
    JobFixtures::PrivateScratch scratch;
    makeFilterFolder (scratch.root + "/old", pluginId, "old");
    makeFilterFolder (scratch.root + "/new", pluginId, "new");
    const auto folder = scratch.root + "/plug-ins";
    // The first installation provides the previous copy that the failing run has to back up and
    // restore.
    ASSERT_EQ (runScript (scratch.root, scratch.root + "/old", folder).status, 0);

    const auto outcome = runScript (scratch.root, scratch.root + "/new", folder, true);
    EXPECT_NE (outcome.status, 0);
    EXPECT_EQ (installedMarker (folder), "old");
    EXPECT_FALSE (stagingLeft (scratch.root));

    // An invalid bundle is refused before anything at the destination moves.
    makeFilterFolder (scratch.root + "/invalid", "org.example.Other", "invalid");
    // failAfterBackup is left false here, so the refusal comes from the bundle's identifier and
    // not from the forced failure.
    const auto invalid = runScript (scratch.root, scratch.root + "/invalid", folder);
    EXPECT_NE (invalid.status, 0);
    EXPECT_NE (invalid.errors.find ("The bundled plugin is invalid."), std::string::npos) << invalid.errors;
    EXPECT_EQ (installedMarker (folder), "old");
}
