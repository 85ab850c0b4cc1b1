#include "support/GuiTestSupport.h"
#include "support/ScratchFolder.h"
#include "support/TestPaths.h"

#include "support/XTestSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

// The install: `cmake --install` into a temporary DESTDIR once, the desktop integration checked with the
// system's own tools, and the installed program started through its bin link.
using namespace XTestSession;

namespace
{
    const juce::String appId (VELIMORA_APP_ID);
    const juce::String desktopId = appId + ".desktop";

    struct Result { int status = -1; juce::String output; };

    Result run (const juce::StringArray& words, int timeoutMs = 120000)
    {
        juce::ChildProcess process;
        Result result;
        if (! process.start (words, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return result;
        result.output = process.readAllProcessOutput();
        if (process.waitForProcessToFinish (timeoutMs))
            result.status = (int) process.getExitCode();
        return result;
    }

    // The width of a PNG file from its header, or 0.
    int pngWidth (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes) || bytes.getSize() < 24 || bytes[1] != 'P' || bytes[12] != 'I')
            return 0;
        const auto* b = static_cast<const juce::uint8*> (bytes.getData());
        return (int) juce::ByteOrder::bigEndianInt (b + 16);
    }

    // A value of the installed desktop entry.
    juce::String desktopValue (const juce::File& entry, const juce::String& key)
    {
        for (const auto& line : juce::StringArray::fromLines (entry.loadFileAsString()))
            if (line.startsWith (key + "="))
                return line.fromFirstOccurrenceOf ("=", false, false);
        return {};
    }
}

class InstalledApplication : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        destination = std::make_unique<ScratchFolder>();
        install = run ({ "env", "DESTDIR=" + destination->getFolder().getFullPathName(), VELIMORA_CMAKE_COMMAND,
                         "--install", VELIMORA_BUILD_DIR, "--prefix", "/usr/local" });
    }
    static void TearDownTestSuite() { destination.reset(); }

    void SetUp() override { ASSERT_EQ (install.status, 0) << install.output; }

    static juce::File prefix() { return destination->getFolder().getChildFile ("usr/local"); }
    static juce::File share() { return prefix().getChildFile ("share"); }

    static inline std::unique_ptr<ScratchFolder> destination;
    static inline Result install;
};

TEST_F (InstalledApplication, PlacesOneApplicationFolderALinkIconsAndValidDesktopFiles)
{
    const auto folder = prefix().getChildFile ("lib/velimora-studio");
    EXPECT_TRUE (folder.getChildFile ("Velimora Studio").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("VelimoraStudio.bin").existsAsFile());
    const auto link = prefix().getChildFile ("bin/velimora-studio");
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (link.getLinkedTarget(), folder.getChildFile ("Velimora Studio"));

    for (int size : { 16, 32, 48, 64, 128, 256, 512 })
    {
        const auto icon = share().getChildFile ("icons/hicolor/" + juce::String (size) + "x" + juce::String (size)
                                                + "/apps/" + appId + ".png");
        EXPECT_EQ (pngWidth (icon), size) << icon.getFullPathName();
    }

    const auto entry = share().getChildFile ("applications/" + desktopId);
    const auto desktop = run ({ "desktop-file-validate", entry.getFullPathName() });
    EXPECT_EQ (desktop.status, 0) << desktop.output;
    EXPECT_TRUE (desktop.output.isEmpty()) << desktop.output;
    EXPECT_EQ (desktopValue (entry, "Icon"), appId);

    const auto metainfo = run ({ "appstreamcli", "validate", "--no-net",
                                 share().getChildFile ("metainfo/" + appId + ".metainfo.xml").getFullPathName() });
    EXPECT_EQ (metainfo.status, 0) << metainfo.output;
}

// The file manager's view: with the install's data folder the only one and its databases made as a
// package would, projects and presets have the application's types and open with it, photos too.
TEST_F (InstalledApplication, ProjectsPresetsAndPhotosOpenWithTheApplication)
{
    ASSERT_EQ (run ({ "update-mime-database", share().getChildFile ("mime").getFullPathName() }).status, 0);
    ASSERT_EQ (run ({ "update-desktop-database", share().getChildFile ("applications").getFullPathName() }).status, 0);

    ScratchFolder user;
    const juce::StringArray environment { "env", "-i", "PATH=" + juce::SystemStats::getEnvironmentVariable ("PATH", {}),
                                          "HOME=" + user.getFolder().getFullPathName(),
                                          "XDG_DATA_HOME=" + user["data"].getFullPathName(),
                                          "XDG_CONFIG_HOME=" + user["config"].getFullPathName(),
                                          "XDG_CONFIG_DIRS=" + user["etc"].getFullPathName(),
                                          "XDG_DATA_DIRS=" + share().getFullPathName() };
    auto xdgMime = [&] (const juce::StringArray& words)
    {
        auto command = environment;
        command.add ("xdg-mime");
        command.addArray (words);
        return run (command).output.trim();
    };

    // Project and preset files by extension: no format of theirs has a magic number yet.
    const struct { const char* name; const char* type; } files[] = {
        { "Harbour at dusk.tvpp", "application/x-velimora-project" },
        { "Soft glaze.pre",       "application/x-velimora-effect-preset" },
        { "Two layers.prel",      "application/x-velimora-layer-preset" },
    };
    for (const auto& f : files)
    {
        ASSERT_TRUE (user[f.name].replaceWithText ("<settings/>\n"));
        EXPECT_EQ (xdgMime ({ "query", "filetype", user[f.name].getFullPathName() }), f.type) << f.name;
        EXPECT_EQ (xdgMime ({ "query", "default", f.type }), desktopId) << f.type;
    }
    for (const char* photoType : { "image/jpeg", "image/png", "image/tiff" })
        EXPECT_EQ (xdgMime ({ "query", "default", photoType }), desktopId) << photoType;
}

// The installed program, started through its link with a photo, a private home and data folder: it finds
// its resource pack, the window takes the photo's name, carries the icon and the class the desktop entry
// names, and closes.
TEST_F (InstalledApplication, OpensAPhotoFromItsCommandLineWithItsIconAndWindowClass)
{
    ScopedTemporaryHome home;
    PrivateDisplay server;
    ASSERT_TRUE (server.name.isNotEmpty()) << "no Xvfb";
    XServer display (server.name);
    ASSERT_NE (display.get(), nullptr);
    const auto photo = TestPaths::fixturePhoto ("fruits.jpg");
    ASSERT_TRUE (photo.existsAsFile());

    // Started from another folder, so nothing is found relative to the working folder.
    const juce::File startFolder (home.getFolder());
    const auto previous = juce::File::getCurrentWorkingDirectory();
    startFolder.setAsCurrentWorkingDirectory();
    const auto errors = home.getFolder().getChildFile ("errors.txt");
    Running app (prefix().getChildFile ("bin/velimora-studio").getFullPathName(), server.name,
                 { photo.getFullPathName() }, {}, errors);
    previous.setAsCurrentWorkingDirectory();

    const auto window = display.waitForWindow ("fruits.jpg", 60000);
    ASSERT_NE (window, 0u) << "no window titled after the photo";

    XClassHint hint {};
    ASSERT_NE (XGetClassHint (display.get(), window, &hint), 0);
    const juce::String windowClass (hint.res_class), windowName (hint.res_name);
    XFree (hint.res_class);
    XFree (hint.res_name);
    EXPECT_EQ (windowClass, desktopValue (share().getChildFile ("applications/" + desktopId), "StartupWMClass"));
    EXPECT_EQ (windowName, windowClass);

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const auto iconAtom = XInternAtom (display.get(), "_NET_WM_ICON", False);
    ASSERT_EQ (XGetWindowProperty (display.get(), window, iconAtom, 0, 2, False, XA_CARDINAL, &type, &format,
                                   &count, &after, &data), Success);
    ASSERT_EQ (count, 2u) << "no _NET_WM_ICON";
    const auto* size = reinterpret_cast<const unsigned long*> (data);
    EXPECT_EQ (size[0], 256u);
    EXPECT_EQ (size[1], 256u);
    XFree (data);

    display.requestClose (window);
    EXPECT_EQ (app.waitForExit (15000), 0);
    // It found its resource pack beside the executable the link leads to.
    EXPECT_FALSE (errors.loadFileAsString().contains ("[ResourcePack]")) << errors.loadFileAsString();
}
