/*
 * Checks the decisions the application shell takes from outside text and numbers: window size,
 * document routing, host detection, process names, update versions and the command table. Many
 * tests walk a table of inputs with expected answers and print the input of a failing row. Process
 * and host lookups read a temporary process folder or replaced functions, except for the last two
 * checks of the process test, which ask the running system. The host kind numbers link the
 * detection tests with the command names and mode queries further down.
 */
#include "app/TolvMainWindow.h"
#include "app/VelimoraApp.h"
#include "platform/AppCommands.h"
#include "platform/GenericAppComponent.h"
#include "platform/host/HostDetection.h"
#include "platform/host/ParentProcess.h"
#include "platform/host/UpdateChecker.h"

#include "support/ScopedVariable.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST (MainWindow, SizeFollowsTheDisplayWidth)
{
    struct Case { int display; int width; int height; };
    // The rows fit a width of 30 percent of the display held between 1024 and 1920, and a height
    // of 19.5 percent of the display width, at least 601. So 4000 gives 1200 by 780, while 7000
    // would give 2100, is held at 1920, and still gets its full height of 1365.
    for (auto c : { Case { 2560, 1024, 601 }, Case { 4000, 1200, 780 }, Case { 7000, 1920, 1365 },
                    Case { 1280, 1024, 601 }, Case { 6400, 1920, 1248 } })
    {
        const auto size = TolvMainWindow::computeMainComponentSize (c.display);
        EXPECT_EQ (size, juce::Point<int> (c.width, c.height)) << c.display;
    }
}

TEST (MainWindow, HandedOverDocumentsAreRouted)
{
    ScopedTemporaryHome home;
    const auto folder = home.getFolder();
    const auto photo = folder.getChildFile ("my photo.jpg");
    ASSERT_TRUE (photo.replaceWithText ("x"));
    // The project extension is matched with its case: TVPP is not tvpp, so this file takes the
    // image route, and it has to exist for that.
    const auto upperProject = folder.getChildFile ("picture.TVPP");
    ASSERT_TRUE (upperProject.replaceWithText ("x"));
    const auto path = photo.getFullPathName();

    using Route = TolvMainWindow::DocumentRoute;
    struct Case { juce::String text; Route route; juce::String file; };
    // Projects are routed by extension alone: none of the lower-case .tvpp, .tlp and .tkp files
    // exists. The image route needs an existing file, so missing.jpg and the folder give none.
    // Surrounding quotes, and a backslash after the opening quote, are taken off.
    const Case cases[] = {
        { path, Route::image, path },
        { path.quoted(), Route::image, path },
        { "\"\\" + path + "\"", Route::image, path },
        { upperProject.getFullPathName(), Route::image, upperProject.getFullPathName() },
        { folder.getChildFile ("picture.tvpp").getFullPathName(), Route::project, folder.getChildFile ("picture.tvpp").getFullPathName() },
        { folder.getChildFile ("old.tlp").getFullPathName(), Route::project, folder.getChildFile ("old.tlp").getFullPathName() },
        { folder.getChildFile ("old.tkp").getFullPathName(), Route::project, folder.getChildFile ("old.tkp").getFullPathName() },
        { folder.getChildFile ("missing.jpg").getFullPathName(), Route::none, {} },
        { folder.getFullPathName(), Route::none, {} },
        { "", Route::none, {} },
        { "\"\"", Route::none, {} },
        // Two photos joined by the framework name no file.
        { path.quoted() + " " + path.quoted(), Route::none, {} },
    };
    for (auto& c : cases)
    {
        juce::File file;
        EXPECT_EQ (TolvMainWindow::routeDocument (c.text, "tvpp", file), c.route) << c.text;
        if (c.route != Route::none)
        {
            EXPECT_EQ (file.getFullPathName(), c.file) << c.text;
        }
    }
}

TEST (VelimoraApp, CommandLineWordsStayAndPathsBecomeDocuments)
{
    ScopedTemporaryHome home;
    const auto photo = home.getFolder().getChildFile ("a.png");
    ASSERT_TRUE (photo.replaceWithText ("x"));
    juce::StringArray documents;
    juce::String rest;
    juce::StringArray arguments;
    arguments.add ("Photoshop");
    arguments.add (photo.getFullPathName());
    arguments.add ("-psn");
    arguments.add ("/no/such/b.jpg");
    // Being a path decides, not existence: /no/such/b.jpg becomes a document too. The other words
    // keep their order and are joined by one space.
    VelimoraApp::splitCommandLine (arguments, documents, rest);
    ASSERT_EQ (documents.size(), 2);
    EXPECT_EQ (documents[0], photo.getFullPathName());
    EXPECT_EQ (documents[1], "/no/such/b.jpg");
    EXPECT_EQ (rest, "Photoshop -psn");
}

TEST (HostDetection, ParentAndCommandLineWords)
{
    struct Case { juce::String parent; juce::String commandLine; int kind; juce::String trimmed; };
    // The parent is matched without regard to case, the command line with it. A host word at the
    // start is cut off and the space behind it stays; in the middle it still counts, but the text
    // is left whole. PHOTOS clears the line without naming a host, which stays -1.
    const Case cases[] = {
        { "", "Photoshop /Users/x/container", 2, " /Users/x/container" },
        { "", "PHOTOS", -1, "" },
        { "", "run Photoshop now", 2, "run Photoshop now" },
        { "", "photoshop", -1, "photoshop" },
        { "com.adobe.lightroom6", "", 4, "" },
        { "COM.ADOBE.LIGHTROOM", "", 4, "" },
        // A later word wins: Lightroom parent, Photoshop on the command line.
        { "com.adobe.lightroom6", "Photoshop", 2, "" },
        { "bash", "", -1, "" },
    };
    for (auto& c : cases)
    {
        HostDetection::Inputs inputs;
        inputs.parentIdentifier = c.parent;
        inputs.commandLine = c.commandLine;
        const auto result = HostDetection::detect (inputs);
        EXPECT_EQ (result.hostKind, c.kind) << c.parent << " / " << c.commandLine;
        EXPECT_EQ (result.commandLine, c.trimmed) << c.parent << " / " << c.commandLine;
    }
}

TEST (HostDetection, AffinityNeedsBothExchangeFiles)
{
    auto detectWith = [] (const juce::String& running, int files)
    {
        HostDetection::Inputs inputs;
        inputs.parentIdentifier = "launcher";
        inputs.home = juce::File ("/home/u");
        inputs.isApplicationRunning = [running] (const juce::String& id) { return id == running; };
        // The files argument is a bit mask: 1 for .TolvImg.dat, 2 for .TolvFlag.dat, so 3 means
        // both exist. With 1 or 2 alone a running Affinity still gives -1, and with 3 but nothing
        // running the files do not count either.
        inputs.fileExists = [files] (const juce::File& file)
        {
            return (files & 1 && file.getFileName() == ".TolvImg.dat") || (files & 2 && file.getFileName() == ".TolvFlag.dat");
        };
        return HostDetection::detect (inputs).hostKind;
    };
    EXPECT_EQ (detectWith ("com.seriflabs.affinityphoto", 3), 10);
    EXPECT_EQ (detectWith ("com.seriflabs.affinityphoto", 1), -1);
    EXPECT_EQ (detectWith ("com.seriflabs.affinityphoto2", 3), 11);
    EXPECT_EQ (detectWith ("com.seriflabs.affinityphoto2", 2), -1);
    EXPECT_EQ (detectWith ("", 3), -1);
}

TEST (ParentProcess, IdentifierFromAFakeProcessFolder)
{
    ScopedTemporaryHome home;
    const auto proc = home.getFolder().getChildFile ("proc");

    // Command line only (no executable link): the file name of the first word.
    const auto lightroom = proc.getChildFile ("4242");
    ASSERT_TRUE (lightroom.createDirectory());
    const char cmdline[] = "/opt/Adobe/com.adobe.lightroom6\0--flag\0";
    // The literal ends in its own written zero plus the one the language adds. The size less one
    // drops the added one and keeps the zero that ends each word in a process's cmdline file.
    ASSERT_TRUE (lightroom.getChildFile ("cmdline").replaceWithData (cmdline, sizeof (cmdline) - 1));
    EXPECT_EQ (ParentProcess::readProcessIdentifier (proc, 4242), "com.adobe.lightroom6");

    // The executable link wins; bytes outside printable ASCII are dropped.
    const auto other = proc.getChildFile ("77");
    ASSERT_TRUE (other.createDirectory());
    // The literal is split because the e and d of edit are hex digits and would be read as part of
    // \xff. The link target need not exist, as symlink accepts any text.
    ASSERT_EQ (symlink ("/usr/bin/ph\x01oto\xff" "edit", other.getChildFile ("exe").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (other.getChildFile ("comm").replaceWithText ("short\n"));
    EXPECT_EQ (ParentProcess::readProcessIdentifier (proc, 77), "photoedit");

    // Short name only.
    const auto plain = proc.getChildFile ("78");
    ASSERT_TRUE (plain.createDirectory());
    ASSERT_TRUE (plain.getChildFile ("comm").replaceWithText ("bash\n"));
    EXPECT_EQ (ParentProcess::readProcessIdentifier (proc, 78), "bash");

    EXPECT_EQ (ParentProcess::readProcessIdentifier (proc, 99), "");
    EXPECT_EQ (ParentProcess::readProcessIdentifier (proc, 0), "");
    EXPECT_FALSE (ParentProcess::isApplicationRunning ("com.seriflabs.affinityphoto"));
    // The real parent of this test program is some process with a name.
    EXPECT_TRUE (ParentProcess::getParentIdentifier().isNotEmpty());
}

TEST (UpdateChecker, FeedAddressAndVersions)
{
    EXPECT_EQ (UpdateChecker::makeFeedAddress ("updates.example.org"),
               "https://updates.example.org/Updates/velimoraStudioMac_RSS.xml");
    EXPECT_EQ (UpdateChecker::makeFeedAddress ("127.0.0.1:8443"), "https://127.0.0.1:8443/Updates/velimoraStudioMac_RSS.xml");
    // A host name, with one port at most, is all that passes; a path, a space, a leading hyphen, a
    // second colon or a user part gives an empty address.
    for (auto bad : { "", "evil.org/x?", "a b", "-x", "a:1:2", "host@x" })
        EXPECT_EQ (UpdateChecker::makeFeedAddress (bad), "") << bad;

    struct Case { const char* text; int version; };
    // Each part fills one byte: 1.0.4 is 65536 + 0 + 4 = 65540, and missing parts count as 0. That
    // is why 256 is refused, as are empty parts and a fourth part.
    for (auto c : { Case { "1.0.4", 65540 }, Case { "1.1", 65792 }, Case { "2", 131072 }, Case { "1..4", -1 },
                    Case { "1.0.", -1 }, Case { "1.0.4.5", -1 }, Case { "x", -1 }, Case { "", -1 }, Case { "1.256", -1 } })
        EXPECT_EQ (UpdateChecker::parseVersion (c.text), c.version) << c.text;

    const std::string feed = "<rss><item><enclosure sparkle:shortVersionString=\"1.0.4\"/></item>"
                             "<item><sparkle:shortVersionString>1.2.0</sparkle:shortVersionString></item>"
                             "<item>shortVersionString</item></rss>";
    // The highest version wins, whether it stands in an attribute or an element: 1.2.0 is 65536 +
    // 512 = 66048. The bare word in the third item has no value and is passed over.
    EXPECT_EQ (UpdateChecker::findLatestVersion (feed.data(), feed.size()), 66048);
    const std::string truncated = "<enclosure sparkle:shortVersionString=\"1.";
    // A value cut off before its closing quote must not be taken for version 1.
    EXPECT_EQ (UpdateChecker::findLatestVersion (truncated.data(), truncated.size()), -1);
    EXPECT_EQ (UpdateChecker::findLatestVersion (nullptr, 0), -1);

    // Nothing configured: off.
    ScopedTemporaryHome home;
    const ScopedVariable noServer ("VELIMORA_UPDATE_SERVER", std::nullopt);
    UpdateChecker checker (65540);
    EXPECT_FALSE (checker.isConfigured());
    checker.checkInBackground();
}

TEST (AppCommands, TableOrderNamesAndKeys)
{
    const int ids[] = { 8209, 20480, 8192, 8193, 20481, 20482, 8208, 8210, 8194, 8195, 8196, 8197, 8198, 8199, 8200,
                        8201, 12289, 12290, 12291, 12292, 12293, 16392, 16385, 16388, 16391, 16386, 16389, 16390,
                        16640, 16641, 16642, 69889 };
    const auto& table = AppCommands::getTable();
    ASSERT_EQ (table.size(), std::size (ids));
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ (table[i].id, ids[i]) << i;

    const auto cmd = juce::ModifierKeys::commandModifier;
    EXPECT_EQ (cmd, juce::ModifierKeys::ctrlModifier);
    struct Key { int id; const char* name; int code; int mods; };
    for (auto k : { Key { 8209, "Get Photo...", 'o', cmd },
                    Key { 8192, "Save Preset", 's', cmd | juce::ModifierKeys::shiftModifier },
                    Key { 8199, "Past and Match Style", 'v', cmd | juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier },
                    Key { 12289, "Zoom In", 61, cmd }, Key { 12290, "Zoom Out", 45, cmd },
                    Key { 12291, "Fit In Window", 48, cmd }, Key { 12292, "Actual Size", 49, cmd },
                    Key { 12293, "Tab", juce::KeyPress::tabKey, 0 }, Key { 20480, "Open Project", 0, 0 } })
    {
        const auto* entry = AppCommands::find (k.id);
        ASSERT_NE (entry, nullptr);
        EXPECT_STREQ (entry->shortName, k.name);
        EXPECT_EQ (entry->keyCode, k.code) << k.name;
        EXPECT_EQ (entry->modifiers.getRawFlags(), k.mods) << k.name;
    }
    EXPECT_EQ (AppCommands::find (4), nullptr);
    // Host kinds 2, 4, 10 and 11 are the answers of the detection tests above; for these the photo
    // goes back to the host instead of being saved.
    for (int kind : { 2, 9, 10, 11, 4, 3, 8 })
        EXPECT_EQ (AppCommands::savePhotoName (kind), "Apply to Photo...");
    for (int kind : { 0, 1, 5, 6, 7 })
        EXPECT_EQ (AppCommands::savePhotoName (kind), "Save Photo...");
}

TEST (GenericAppComponent, HostModeQueries)
{
    GenericAppComponent main;
    struct Case { int stored; int query; bool answer; };
    // Queries 1 and 7 stand for groups: 2, 8 and 11 answer to 1, while 5 and 6 answer to 7. The
    // other queries here hold only for the same number, and 0 belongs to neither group.
    for (auto c : { Case { 8, 1, true }, Case { 8, 8, true }, Case { 8, 2, false }, Case { 6, 7, true },
                    Case { 6, 1, false }, Case { 0, 0, true }, Case { 0, 1, false }, Case { 0, 7, false },
                    Case { 2, 1, true }, Case { 11, 1, true }, Case { 5, 7, true }, Case { 4, 0, false } })
    {
        main.hostKind = c.stored;
        EXPECT_EQ (main.isHostMode (c.query), c.answer) << c.stored << " ? " << c.query;
    }
}
