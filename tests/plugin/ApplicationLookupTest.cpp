// Which edition a plug-in targets, where it finds that application and whether it speaks the protocol.

#include "bridge/session/BundleIdentity.h"
#include "plugin/wait/ApplicationLookup.h"

#include "support/FakePluginHost.h"

#include <climits>

#include "PluginFixtures.h"

using namespace PluginFixtures;

TEST (ApplicationLookup, TheBundleNamesItsEditionElseTheDirectOne)
{
    const auto store = BundleIdentity::appStoreEditionId();
    const auto direct = BundleIdentity::directEditionId();
    VelimoraPluginBridge::PropertyList storeInfo, directInfo, otherInfo, numberInfo, emptyInfo;
    storeInfo.setString ("VelimoraTargetBundleIdentifier", store);
    directInfo.setString ("VelimoraTargetBundleIdentifier", direct);
    otherInfo.setString ("VelimoraTargetBundleIdentifier", "org.example.Other");
    numberInfo.setInteger ("VelimoraTargetBundleIdentifier", 3);
    EXPECT_EQ (ApplicationLookup::targetBundleFromInfo (storeInfo), store);
    EXPECT_EQ (ApplicationLookup::targetBundleFromInfo (directInfo), direct);
    // An identifier that is neither of the two editions is not passed on; the direct edition takes
    // its place.
    EXPECT_EQ (ApplicationLookup::targetBundleFromInfo (otherInfo), direct);
    // A value of the wrong type counts like a missing key.
    EXPECT_EQ (ApplicationLookup::targetBundleFromInfo (numberInfo), direct);
    EXPECT_EQ (ApplicationLookup::targetBundleFromInfo (emptyInfo), direct);
    // No property list at all, as opposed to the empty one above.
    EXPECT_EQ (ApplicationLookup::targetBundleFromInfo (std::nullopt), direct);
}

TEST (ApplicationLookup, TheApplicationAroundTheBundleComesFirst)
{
    PluginWorld world;
    const std::string id = "com.test.VelimoraStudioMac";
    const auto folder = world.scratch.root + "/app";
    const auto bundle = folder + "/" + bundleInApplication;
    juce::File (bundle).createDirectory();
    // The third argument is the program's name inside the folder and the last one the protocol
    // number, so find has to turn "stub" into a path below this folder.
    writeApplicationInfo (folder, id, "stub", 1);
    ::symlink (VELIMORA_PLUGIN_STUB, (folder + "/stub").c_str());
    // Another application with the same id through a desktop entry: not chosen.
    const auto other = world.scratch.root + "/other";
    writeApplicationInfo (other, id, "stub", 1);
    // A real copy, not a link: the way through a desktop entry resolves links, and a link would
    // lead out of this folder to where the stub was built.
    juce::File (VELIMORA_PLUGIN_STUB).copyFileTo (juce::File (other + "/stub"));
    ::chmod ((other + "/stub").c_str(), 0755);
    world.desktopEntry (id, other + "/stub");

    // Both applications match the id now, so the result shows the order of the search: first the
    // folder around the bundle, then the desktop entries.
    const auto found = ApplicationLookup::find (id, bundle, ApplicationLookup::xdgDataFolders());
    ASSERT_TRUE (found);
    EXPECT_EQ (found->folder, folder);
    EXPECT_EQ (found->executable, folder + "/stub");

    // A bundle whose surrounding folder has another id falls back to the desktop entry, which
    // leads (links resolved) to the folder of the program it names.
    writeApplicationInfo (folder, "com.test.Else", "stub", 1);
    const auto viaEntry = ApplicationLookup::find (id, bundle, ApplicationLookup::xdgDataFolders());
    ASSERT_TRUE (viaEntry);
    char resolved[PATH_MAX];
    // The scratch path may itself contain links, so the expected folder is resolved in the same
    // way as the one found.
    ASSERT_NE (::realpath (other.c_str(), resolved), nullptr);
    EXPECT_EQ (viaEntry->folder, std::string (resolved));
    // Neither the surrounding folder nor a desktop entry has this id, which gives an empty result.
    EXPECT_EQ (ApplicationLookup::find ("com.test.Missing", bundle, ApplicationLookup::xdgDataFolders()), std::nullopt);
}

TEST (ApplicationLookup, ADesktopEntryLeadsToTheProgramsApplicationFolder)
{
    PluginWorld world;
    const std::string id = "com.test.VelimoraStudioMac";
    const auto folder = world.scratch.root + "/installed/lib/velimora-studio";
    writeApplicationInfo (folder, id, "Velimora Studio", 1);
    juce::File (VELIMORA_PLUGIN_STUB).copyFileTo (juce::File (folder + "/Velimora Studio"));
    ::chmod ((folder + "/Velimora Studio").c_str(), 0755);
    // The entry names a link in a bin folder on PATH, as the install does.
    const auto bin = world.scratch.root + "/installed/bin";
    // The link made next is relative to this folder: from installed/bin, ../lib leads to
    // installed/lib, where the application lies.
    juce::File (bin).createDirectory();
    ::symlink ("../lib/velimora-studio/Velimora Studio", (bin + "/velimora-studio").c_str());
    juce::File (world.dataHome + "/applications").createDirectory();
    // The entry is found by its file name, which is the id. Exec holds a bare command and the %F
    // placeholder, so the lookup has to drop the placeholder, search PATH for velimora-studio,
    // follow the link and take the folder of the program it reaches.
    JobFixtures::writeFile (world.dataHome + "/applications/" + id + ".desktop",
                            "[Desktop Entry]\nName=Velimora Studio\nExec=velimora-studio %F\n");
    // Has to be in place before the lookup, since the command in the entry names no folder.
    ScopedVariable path ("PATH", bin + ":/usr/bin:/bin");

    // The bundle path is empty, so there is no surrounding application and the desktop entry alone
    // must lead to the folder.
    const auto found = ApplicationLookup::find (id, {}, ApplicationLookup::xdgDataFolders());
    ASSERT_TRUE (found);
    char resolved[PATH_MAX];
    ASSERT_NE (::realpath (folder.c_str(), resolved), nullptr);
    EXPECT_EQ (found->folder, std::string (resolved));
    EXPECT_TRUE (ApplicationLookup::speaksProtocol (*found));
}

TEST (ApplicationLookup, OnlyProtocolOneIsAccepted)
{
    PluginWorld world;
    const std::string id = "com.test.VelimoraStudioMac";
    const auto folder = world.scratch.root + "/app";
    for (const auto& [protocol, accepted] : { std::pair { 1, true }, std::pair { 2, false }, std::pair { 0, false }, std::pair { -1, false } })
    {
        writeApplicationInfo (folder, id, "stub", protocol);
        const auto found = ApplicationLookup::applicationAt (folder, id);
        // An application with another protocol is still found; speaksProtocol judges it
        // separately. That keeps an outdated application, whose folder the message below names,
        // apart from a missing one.
        ASSERT_TRUE (found);
        EXPECT_EQ (ApplicationLookup::speaksProtocol (*found), accepted) << "protocol " << protocol;
    }
    const auto outdated = ApplicationLookup::outdatedMessage (BundleIdentity::directEditionId(), folder);
    // rfind with position 0 tests for a beginning only: it gives 0 if the message starts with this
    // text, and whatever follows is left open.
    EXPECT_EQ (outdated.rfind ("The Velimora Studio app found at " + folder + " needs to be updated to work with this plugin.\n\n"
                               "If you already purchased Velimora Studio, you do not need to purchase it again.\n\nDownload the latest", 0), 0u)
        << outdated;
    const auto missing = ApplicationLookup::missingMessage (BundleIdentity::appStoreEditionId());
    EXPECT_EQ (missing.rfind ("The plugin could not find the Velimora Studio app on this computer.", 0), 0u);
    EXPECT_NE (missing.find ("from the app store"), std::string::npos);
}

TEST (ApplicationLookup, ThePluginTellsTheHostWhenTheApplicationIsMissingOrOld)
{
    // Through the library: an outdated stand-in and no application at all.
    for (const int protocol : { 2, -2 })
    {
        PluginWorld world;
        const auto library = protocol == -2 ? world.bundleAlone() : world.stubApplication (protocol);
        FakePluginHost host (library);
        ASSERT_TRUE (host.loaded());
        host.prepare();
        // The alerts are read from stderr, so capturing has to begin before the start call that
        // raises them.
        testing::internal::CaptureStderr();
        // Both cases give the host the same cancel code; only the alert text tells them apart.
        EXPECT_EQ (host.call (velimoraSelectorStart), velimoraUserCanceledErr);
        const auto alerts = testing::internal::GetCapturedStderr();
        if (protocol == 2)
            EXPECT_NE (alerts.find ("The Velimora Studio app found at " + world.scratch.root + "/app needs to be updated"), std::string::npos) << alerts;
        else
            EXPECT_NE (alerts.find ("could not find the Velimora Studio app on this computer"), std::string::npos) << alerts;
        // Looked up before the finish call, which removes the folder and with it the way to learn
        // its path.
        const auto folder = world.onlyJobFolder();
        host.call (velimoraSelectorFinish);
        EXPECT_FALSE (juce::File (folder).exists()) << "no application ran: the finish removes the folder";
    }
}
