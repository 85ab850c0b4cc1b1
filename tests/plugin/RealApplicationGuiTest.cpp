// The filter with the real application: the plug-in bundle stands on its own, finds the application
// through its desktop entry and starts it on the job; the application either paints the host's image from
// recorded settings, or the person cancels in the wait window.

#include "PluginFixtures.h"

#include "support/XTestSession.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>
#include <utility>
#include <vector>

using namespace PluginFixtures;

namespace
{
    // The bundle on its own, the real application found through its desktop entry, private settings and
    // cache folders, and where the test host's lines go.
    struct ApplicationWorld
    {
        PluginWorld world;
        std::string library = world.bundleAlone();
        ScopedVariable config { "XDG_CONFIG_HOME", world.scratch.root + "/config" };
        ScopedVariable cache { "XDG_CACHE_HOME", world.scratch.root + "/cache" };
        std::string results = world.scratch.root + "/host.out";

        ApplicationWorld() { world.desktopEntry (VELIMORA_APP_ID, VELIMORA_STUDIO_BINARY); }
    };

    // Key and value pairs in the stored form: a root holding a "dict" of key, then string, elements.
    juce::String storedPairs (const char* root, const std::vector<std::pair<const char*, juce::String>>& pairs)
    {
        juce::XmlElement xml (root);
        auto* dict = xml.createNewChildElement ("dict");
        for (const auto& [key, value] : pairs)
        {
            dict->createNewChildElement ("key")->addTextElement (key);
            dict->createNewChildElement ("string")->addTextElement (value);
        }
        return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    // Settings as the application records them ("actionData": the layer stack, a canvas under an
    // Impressionism layer whose seed is fixed, and the effect's name). Keys left out load as defaults.
    std::string recordedSettings()
    {
        const auto painting = storedPairs ("plist", { { "seed", "7" } });
        return storedPairs ("actionData", { { "LayerCount", "2" }, { "SelectedLayer", "2" }, { "SelectedSubLayer", "-1" },
                                            { "ClassName1", "CanvasEffectV2" }, { "ClassName2", "Impressionism" },
                                            { "EffectDictionary2", painting }, { "EffectName", "Impressionism" } }).toStdString();
    }

    // The test host's saved output (rows of RGB bytes) as a review picture.
    void writeReview (const std::string& raw, int width, int height, const char* name)
    {
        const auto bytes = JobFixtures::readFile (raw);
        if (bytes.size() != (size_t) width * (size_t) height * 3)
            return;
        juce::Image picture (juce::Image::RGB, width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto* p = reinterpret_cast<const uint8_t*> (bytes.data()) + ((size_t) y * (size_t) width + (size_t) x) * 3;
                picture.setPixelAt (x, y, juce::Colour (p[0], p[1], p[2]));
            }
        const auto output = juce::File (VELIMORA_BUILD_DIR).getChildFile ("test-output").getChildFile (name);
        output.getParentDirectory().createDirectory();
        output.deleteFile();
        juce::FileOutputStream stream (output);
        juce::PNGImageFormat().writeImageToStream (picture, stream);
    }
}

TEST (RealApplication, FoundThroughItsDesktopEntryItPaintsTheHostsImageFromRecordedSettings)
{
    ApplicationWorld application;
    auto& world = application.world;
    const auto& library = application.library;
    const auto& results = application.results;
    const auto painted = world.scratch.root + "/painted.rgb";
    constexpr int width = 160, height = 120;

    // The host replays the recorded settings without a dialog and shows no windows; the application
    // still needs a display.
    XTestSession::PrivateDisplay display ("1280x800x24");
    XTestSession::XServer server (display.name);
    ASSERT_NE (server.get(), nullptr) << "no display";
    XTestSession::Running host ("/bin/sh", display.name,
                                { "-c", "exec \"$0\" \"$@\" > '" + juce::String (results) + "'", VELIMORA_PLUGIN_TEST_HOST,
                                  juce::String (library), "--size", juce::String (width) + "x" + juce::String (height),
                                  "--planes", "3", "--settings", juce::String (recordedSettings()), "--save-output", juce::String (painted) },
                                {}, juce::File (world.scratch.root + "/host.err"));
    // Seen while the job runs: the application takes it (the folder holds its status).
    std::string folder;
    waitFor ([&] { folder = world.onlyJobFolder(); return ! folder.empty() || host.waitForExit (0) != -1; }, 60000);
    ASSERT_EQ (host.waitForExit (300000), 0) << JobFixtures::readFile (world.scratch.root + "/host.err");

    const auto text = JobFixtures::readFile (results);
    EXPECT_NE (text.find ("results 0 0 0 0\n"), std::string::npos) << text << JobFixtures::readFile (world.scratch.root + "/host.err");
    EXPECT_NE (text.find ("output 160x120 changed"), std::string::npos) << text;
    const auto at = text.find (" changed ");
    const auto changed = at == std::string::npos ? 0 : std::atol (text.c_str() + at + 9);
    EXPECT_GT (changed, (long) width * height * 3 / 2) << "the host's image came back hardly painted";
    EXPECT_FALSE (folder.empty()) << "no job folder was seen";
    // The plug-in removes the folder at finish, or the application as it quits after "host-finished.plist".
    EXPECT_TRUE (waitFor ([&] { return world.jobFolders().empty(); }, 20000)) << "the job folder stays after finish";
    writeReview (painted, width, height, "plugin-real-application.png");
}

TEST (RealApplication, FoundThroughItsDesktopEntryItTakesTheJobAndQuitsOnCancel)
{
    ApplicationWorld application;
    auto& world = application.world;
    const auto& library = application.library;
    const auto& results = application.results;

    XTestSession::PrivateDisplay display ("1920x1080x24");
    XTestSession::XServer server (display.name);
    ASSERT_NE (server.get(), nullptr) << "no display";
    XTestSession::Running host ("/bin/sh", display.name,
                                { "-c", "exec \"$0\" \"$@\" > '" + juce::String (results) + "'", VELIMORA_PLUGIN_TEST_HOST,
                                  juce::String (library), "--windows", "--size", "320x240" },
                                {}, juce::File (world.scratch.root + "/host.err"));
    const auto window = server.waitForWindow ("Velimora Studio Plugin", 30000);
    ASSERT_NE (window, 0u) << JobFixtures::readFile (world.scratch.root + "/host.err");

    // The application claims the job: "editing", written by its own process.
    std::string folder;
    ASSERT_TRUE (waitFor ([&] {
        folder = world.onlyJobFolder();
        return ! folder.empty() && JobFixtures::readFile (folder + "/status.plist").find ("editing") != std::string::npos;
    }, 120000)) << JobFixtures::readFile (world.scratch.root + "/host.err");
    const auto status = VelimoraPluginBridge::PropertyList::parse (JobFixtures::readFile (folder + "/status.plist").data(),
                                                                   JobFixtures::readFile (folder + "/status.plist").size());
    ASSERT_TRUE (status);
    const auto editor = (int) status->getInteger ("editorPID").value_or (0);
    ASSERT_GT (editor, 0);
    char program[4096] = {};
    ASSERT_GT (::readlink (("/proc/" + std::to_string (editor) + "/exe").c_str(), program, sizeof (program) - 1), 0);
    EXPECT_EQ (juce::File (program), juce::File (VELIMORA_STUDIO_BINARY));

    // The close box cancels as Cancel does: "cancel.plist" at once; the application answers "cancelled"
    // (its watch looks every 500 ms, on its message thread) and quits.
    server.requestClose (window);
    const auto asked = std::chrono::steady_clock::now();
    const auto secondsSinceAsked = [&] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - asked).count(); };
    EXPECT_TRUE (waitFor ([&] { return juce::File (folder + "/cancel.plist").exists(); }, 1000));
    // (Once it has answered, its shutdown removes the folder.)
    EXPECT_TRUE (waitFor ([&] {
        return JobFixtures::readFile (folder + "/status.plist").find ("cancelled") != std::string::npos || ! juce::File (folder).exists();
    }, 10000));
    std::cout << "the application answered \"cancelled\" " << secondsSinceAsked() << " s after the cancel\n";
    EXPECT_TRUE (waitFor ([&] { return hasExited (editor); }, 20000));
    std::cout << "the application quit " << secondsSinceAsked() << " s after the cancel\n";
    EXPECT_EQ (host.waitForExit (30000), 0);
    const auto text = JobFixtures::readFile (results);
    EXPECT_NE (text.find ("results 0 -128 0\n"), std::string::npos) << text;
    EXPECT_TRUE (waitFor ([&] { return ! juce::File (folder).exists(); }, 10000)) << "the job folder stays";
}
