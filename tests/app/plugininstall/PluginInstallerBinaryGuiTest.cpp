// File > "GIMP Plugin..." in the real binary, as a person uses it: Install / Update with a per-user GIMP
// 2.10 folder in the scratch home. The system target is never written: the binary runs as a user who
// cannot write it (a test running as root hands it to "nobody"), so the copy there is refused and the
// administrator step runs the private bin folder's pkexec, which answers as a dismissed password dialog.

#include "app/plugininstall/PluginInstaller.h"
#include "support/BinarySession.h"

#include <pwd.h>
#include <sys/stat.h>

using namespace XTestSession;

namespace
{
    bool exists (const juce::File& item)
    {
        struct stat info {};
        return ::lstat (item.getFullPathName().toRawUTF8(), &info) == 0;
    }

    // The system folder, or its nearest existing parent, is writable by the user.
    bool writableBy (juce::File folder, const std::optional<Running::User>& user)
    {
        while (! exists (folder) && ! folder.isRoot())
            folder = folder.getParentDirectory();
        if (! user)
            return ::access (folder.getFullPathName().toRawUTF8(), W_OK) == 0;
        struct stat info {};
        if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return true;
        return (info.st_mode & S_IWOTH) != 0 || (info.st_uid == user->uid && (info.st_mode & S_IWUSR) != 0)
               || (info.st_gid == user->gid && (info.st_mode & S_IWGRP) != 0);
    }

    // "GIMP Plugin..." in the open File menu: the fourth entry from the end (then Preferences...,
    // Print..., Quit).
    const ComponentMap::Entry* gimpPluginEntry (const ComponentMap& m)
    {
        const auto items = m.menuItems();
        return items.size() >= 4 ? items[items.size() - 4] : nullptr;
    }

    // "File", at the left of the menu bar: between the top of the window (the smallest showing
    // component around the top bar that starts above it) and the top bar.
    // The alert's own window, written for the reviewer (a capture of the main window shows it black).
    void alertShot (const XServer& x, const juce::String& title, const juce::String& name)
    {
        const auto alert = x.waitForWindow (title, 5000);
        EXPECT_NE (alert, 0u) << "no window " << title;
        if (alert != 0)
            EXPECT_TRUE (writeReviewPng (x.capture (alert), name));
    }

    juce::Point<int> fileMenuTitle (const ComponentMap& m)
    {
        const auto* topBar = m.find ("topBar");
        if (topBar == nullptr)
            return {};
        const ComponentMap::Entry* window = nullptr;
        for (const auto& e : m.entries)
            if (e.visible && e.bounds.contains (topBar->bounds) && e.bounds.getY() < topBar->bounds.getY()
                && (window == nullptr || e.bounds.getHeight() < window->bounds.getHeight()))
                window = &e;
        if (window == nullptr)
            return {};
        return { window->bounds.getX() + 20, (window->bounds.getY() + topBar->bounds.getY()) / 2 };
    }
}

TEST (PluginInstallerBinary, InstallUpdateFillsTheUserFolderAndListsTheCancelledAdministratorStep)
{
    BinarySession s;
    const auto source = juce::File (VELIMORA_STUDIO_BINARY).getSiblingFile ("PlugIns/velimora-studio-filter");
    if (! source.getChildFile ("velimora-studio-filter").existsAsFile())
        GTEST_SKIP() << "velimora-studio-filter was not built (libgimp2.0-dev missing): the installer road is not tested";
    const auto systemFolder = PluginInstaller::Environment::standard().systemFolder;
    if (systemFolder == juce::File())
        GTEST_SKIP() << "GIMP's system plug-in folder is unknown (no gimp-2.0 library at configure time)";

    if (::geteuid() == 0)
    {
        const auto* nobody = ::getpwnam ("nobody");
        if (nobody == nullptr)
            GTEST_SKIP() << "running as root with no user \"nobody\" to run the binary as: the road would install into "
                         << systemFolder.getFullPathName();
        s.user = Running::User { nobody->pw_uid, nobody->pw_gid };
    }
    if (writableBy (systemFolder, s.user))
        GTEST_SKIP() << systemFolder.getFullPathName() << " is writable here: the road would install into it";
    const auto installedBefore = exists (systemFolder.getChildFile ("velimora-studio-filter"));

    // The per-user GIMP folder exists, its plug-ins folder not yet; pkexec notes each call and answers 126.
    const auto gimpFolder = s.home.getFolder().getChildFile (".config/GIMP/2.10");
    ASSERT_TRUE (gimpFolder.createDirectory());
    const auto calls = s.home.getFolder().getChildFile ("pkexec-calls");
    const auto pkexec = s.home.getFolder().getChildFile ("bin/pkexec");
    ASSERT_TRUE (pkexec.getParentDirectory().createDirectory());
    ASSERT_TRUE (pkexec.replaceWithText ("#!/bin/sh\necho \"$1 $2\" >> '" + calls.getFullPathName() + "'\nexit 126\n", false, false, "\n"));
    ASSERT_EQ (::chmod (pkexec.getFullPathName().toRawUTF8(), 0755), 0);

    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" })) << "no window";
    auto& x = *s.display;
    auto m = s.waitForIdle();
    ASSERT_TRUE (BinarySession::idle (m)) << m.summary();

    // File, then "GIMP Plugin..."; a click a loaded machine lost is given again, once the menu or the
    // alert has had its time to show.
    const auto choiceShows = [] (const ComponentMap& c) { return c.findText ("Install / Update") != nullptr; };
    for (int round = 0; round < 3 && ! choiceShows (m); ++round)
    {
        if (m.menuItems().empty())
        {
            const auto file = fileMenuTitle (m);
            ASSERT_NE (file, juce::Point<int>()) << m.summary();
            x.click (file);
            m = s.waitFor ([] (const ComponentMap& c) { return gimpPluginEntry (c) != nullptr; }, 10000);
        }
        if (const auto* entry = gimpPluginEntry (m))
        {
            x.click (entry->centre());
            m = s.waitFor ([&] (const ComponentMap& c) { return choiceShows (c) || c.menuItems().empty(); }, 10000);
            if (m.menuItems().empty())
                m = s.waitFor (choiceShows, 20000);
        }
    }
    ASSERT_NE (m.findText ("GIMP Plugin"), nullptr) << m.summary();
    alertShot (x, "GIMP Plugin", "plugin-installer-1-choice.png");

    // Install / Update: the user folder is filled, the system folder's copy refused and its one
    // administrator attempt cancelled; the report lists both. The click is given again only while the
    // choice still shows.
    const auto reportShows = [] (const ComponentMap& c) { return c.findText ("Plugin installation results") != nullptr; };
    for (int attempt = 0; attempt < 3 && choiceShows (m); ++attempt)
    {
        if (const auto* install = m.findText ("Install / Update"))
            x.click (install->centre());
        m = s.waitFor ([&] (const ComponentMap& c) { return ! choiceShows (c) || reportShows (c); }, 10000);
    }
    m = s.waitFor (reportShows, 60000);
    ASSERT_TRUE (reportShows (m)) << m.summary();
    alertShot (x, "Plugin installation results", "plugin-installer-2-report.png");

    const auto installed = gimpFolder.getChildFile ("plug-ins/velimora-studio-filter");
    EXPECT_TRUE (installed.getChildFile ("velimora-studio-filter").existsAsFile()) << "the filter is not in the user folder";
    EXPECT_TRUE (installed.getChildFile ("VelimoraStudioPlugin.plugin/Contents/Info.plist").existsAsFile());
    EXPECT_EQ (installed.getChildFile ("velimora-studio-filter").getSize(), source.getChildFile ("velimora-studio-filter").getSize());
    EXPECT_EQ (gimpFolder.getChildFile ("plug-ins").findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1)
        << "a temporary item remains beside the plug-in";
    EXPECT_EQ (calls.loadFileAsString(), "/bin/sh -c\n") << "not exactly one administrator attempt";
    EXPECT_EQ (exists (systemFolder.getChildFile ("velimora-studio-filter")), installedBefore) << "the system folder changed";

    // OK closes the report; the window is idle again.
    for (int attempt = 0; attempt < 3 && m.modal.isNotEmpty(); ++attempt)
    {
        if (const auto* ok = m.findText ("OK"))
            x.click (ok->centre());
        m = s.waitFor ([] (const ComponentMap& c) { return c.modal.isEmpty(); }, 10000);
    }
    EXPECT_TRUE (m.modal.isEmpty()) << m.summary();
    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
