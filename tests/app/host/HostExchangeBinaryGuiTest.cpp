// The real binary handed a host editor's image: a plug-in job folder made with the bridge (interactive,
// then replaying the settings the application itself wrote), the older exchange files in "TolvaneCommon",
// and exchanges whose files are missing or damaged.

#include "bridge/payloads/ResultPayloadReader.h"
#include "bridge/session/BundleIdentity.h"
#include "support/BinarySession.h"
#include "support/JobFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace XTestSession;
using namespace VelimoraPluginBridge;

namespace
{
    const std::string appId = BundleIdentity::applicationId();

    // A 160 x 120 RGB host image, rows padded by 3 bytes, painted with a soft diagonal ramp.
    HostImagePayload hostImage (const std::string& settings = {})
    {
        HostImagePayload image;
        image.inHiPlane = 2;
        image.right = 160;
        image.bottom = 120;
        image.rowBytes = 160 * 3 + 3;
        image.settings = settings;
        return image;
    }

    std::string rampPixels (const HostImagePayload& image)
    {
        std::string pixels ((size_t) image.pixelBytes(), '\0');
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                auto* p = &pixels[(size_t) (y * image.rowBytes + 3 * x)];
                p[0] = (char) (40 + x), p[1] = (char) (60 + y), p[2] = (char) (200 - x / 2);
            }
        return pixels;
    }

    bool writeImageFile (const std::string& path, const HostImagePayload& image)
    {
        PayloadWriter writer (path);
        image.writeHead (writer);
        const auto pixels = rampPixels (image);
        writer.dataBlock (pixels.data(), pixels.size());
        writer.length (0);
        return writer.close();
    }

    struct Result
    {
        std::string settings, pixels;
    };

    bool readResult (const std::string& path, const HostImagePayload& image, Result& result)
    {
        PayloadReader file (path);
        ImageLayout layout { image.width(), image.height(), image.rowBytes, image.bytesPerPixel() };
        ResultPayloadReader reader (file, layout);
        if (! reader.readHead (&result.settings))
            return false;
        result.pixels.assign ((size_t) image.pixelBytes(), '\0');
        for (int y = 0; y < image.height(); ++y)
            if (! reader.readRow (&result.pixels[(size_t) (y * image.rowBytes)]))
                return false;
        return true;
    }

    // A job the plug-in has made ready, with its image (and recorded settings in "action.dat").
    struct ReadyJob
    {
        JobFixtures::PrivateScratch scratch;
        Session plugin;
        HostImagePayload image;

        explicit ReadyJob (const std::string& settings = {}) : image (hostImage (settings))
        {
            EXPECT_TRUE (plugin.createIn (scratch.jobs, appId, nullptr));
            EXPECT_TRUE (writeImageFile (plugin.path ("input.dat"), image));
            if (! settings.empty())
                JobFixtures::writeFile (plugin.path ("action.dat"), settings);
            EXPECT_TRUE (plugin.setState ("ready", {}, nullptr));
            EXPECT_EQ (JobMarkers::writeReady (plugin.folder), 0);
            EXPECT_TRUE (plugin.prepareDocument (nullptr));
        }
    };

    // The binary on its own display with the arguments; the map in the temporary home.
    struct HostRun
    {
        BinarySession s;

        /** prepare runs in the temporary home before the binary starts. */
        explicit HostRun (const juce::StringArray& arguments, std::function<void (const juce::File& home)> prepare = {})
        {
            if (s.server.name.isEmpty())
                return;
            if (prepare)
                prepare (s.home.getFolder());
            s.display = std::make_unique<XServer> (s.server.name);
            s.map = s.home.getFolder().getChildFile ("component-map.json");
            juce::StringPairArray environment;
            environment.set ("VELIMORA_COMPONENT_MAP", s.map.getFullPathName());
            s.app = std::make_unique<Running> (VELIMORA_STUDIO_BINARY, s.server.name, arguments, environment);
        }

        bool waitForWindow (const juce::String& title)
        {
            const auto end = juce::Time::getMillisecondCounter() + 90000;
            while (s.window == 0 && s.app->waitForExit (0) == -1 && juce::Time::getMillisecondCounter() < end)
                s.window = s.display->waitForWindow (title, 200);
            return s.window != 0;
        }
    };

    // In a host mode the save command reads "Apply to Photo...": the render has ended when it is on.
    bool hostIdle (const ComponentMap& m) { return m.modal.isEmpty() && m.commandEnabled ("Apply to Photo..."); }

    // An Impressionism layer from the add-layer menu (its group, then its entry); the map after its render.
    ComponentMap addImpressionism (BinarySession& s)
    {
        auto& x = *s.display;
        auto map = s.waitFor ([] (const ComponentMap& m) { auto* b = m.find ("addLayerButton"); return b != nullptr && b->enabled && hostIdle (m); });
        const auto* add = map.find ("addLayerButton");
        if (add == nullptr)
            return map;
        const auto addCentre = add->centre();
        x.click (addCentre);
        for (int attempt = 0; attempt < 3 && map.findMenuEntry ("Impressionism") == nullptr; ++attempt)
        {
            map = s.waitFor ([] (const ComponentMap& m) { return m.findMenuEntry ("Velimora Pro >") != nullptr; }, 10000);
            if (const auto* g = map.findMenuEntry ("Velimora Pro >"))
                x.click (g->centre());
            else
                x.click (addCentre);
            map = s.waitFor ([] (const ComponentMap& m) { return m.findMenuEntry ("Impressionism") != nullptr; }, 10000);
        }
        if (const auto* e = map.findMenuEntry ("Impressionism"))
            x.click (e->centre());
        return s.waitFor ([] (const ComponentMap& m) { return m.findText ("ADJUST : Impressionism") != nullptr && hostIdle (m); }, 180000);
    }

    // Replays the recorded settings through a fresh job: the result's pixels, or empty.
    std::string replay (const std::string& settings)
    {
        ReadyJob job (settings);
        HostRun run (juce::StringArray { juce::String (job.plugin.folderPath) });
        if (run.s.app == nullptr)
            return {};
        EXPECT_EQ (run.s.app->waitForExit (240000), 0);
        EXPECT_EQ (job.plugin.state().value_or ("none"), "complete");
        Result result;
        EXPECT_TRUE (readResult (job.plugin.path ("output.dat"), job.image, result));
        return result.pixels;
    }
}

TEST (HostExchangeBinary, PluginJobAppliedByHandThenReplayed)
{
    std::string settings;
    {
        ReadyJob job;
        HostRun run (juce::StringArray { juce::String (job.plugin.folderPath) });
        auto& s = run.s;
        ASSERT_NE (s.app, nullptr) << "no display";
        ASSERT_TRUE (run.waitForWindow ("Velimora Studio - Plugin"));
        EXPECT_EQ (job.plugin.state().value_or ("none"), "editing");
        s.waitFor (hostIdle, 90000);
        ASSERT_NE (addImpressionism (s).findText ("ADJUST : Impressionism"), nullptr);

        // Ctrl+Q asks "Quit or Apply?"; a click on Apply commits.
        ComponentMap map;
        for (int press = 0; press < 3 && map.find ("pluginQuitAlertApplyButton") == nullptr; ++press)
        {
            s.display->focus (s.window);
            juce::Thread::sleep (300);
            s.display->key (XK_q, { XK_Control_L });
            map = s.waitFor ([] (const ComponentMap& m) { auto* b = m.find ("pluginQuitAlertApplyButton"); return b != nullptr && b->visible; }, 20000);
        }
        const auto* apply = map.find ("pluginQuitAlertApplyButton");
        ASSERT_NE (apply, nullptr) << map.summary();
        EXPECT_NE (map.findText ("Quit or Apply?"), nullptr);
        s.shot ("plugin-job-window.png");
        map = s.waitFor ([] (const ComponentMap& m) { auto* b = m.find ("pluginQuitAlertApplyButton"); return b != nullptr && b->visible; }, 5000);
        s.display->click (map.find ("pluginQuitAlertApplyButton")->centre());
        ASSERT_EQ (s.app->waitForExit (240000), 0);

        EXPECT_EQ (job.plugin.state().value_or ("none"), "complete");
        Result result;
        ASSERT_TRUE (readResult (job.plugin.path ("output.dat"), job.image, result));
        EXPECT_NE (result.pixels, rampPixels (job.image)) << "the painting was not handed back";
        EXPECT_NE (result.settings.find ("<actionData"), std::string::npos);
        EXPECT_NE (result.settings.find ("EffectName"), std::string::npos);
        EXPECT_NE (result.settings.find ("Impressionism"), std::string::npos);
        settings = result.settings.substr (0, result.settings.find ('\0'));
    }
    ASSERT_FALSE (settings.empty());

    // The host replays what the application recorded: the same painting, without a person, twice.
    const auto first = replay (settings);
    const auto second = replay (settings);
    ASSERT_FALSE (first.empty());
    EXPECT_EQ (first, second);
    EXPECT_NE (first, rampPixels (hostImage()));

    // The older exchange: "Photoshop" on the command line, the files in "TolvaneCommon".
    {
        const auto image = hostImage (settings);
        juce::File folder;
        HostRun run (juce::StringArray { "Photoshop" }, [&] (const juce::File& home) {
            folder = home.getChildFile (".config/TolvaneCommon");
            folder.createDirectory();
            EXPECT_TRUE (writeImageFile (folder.getChildFile (".TolvImg.dat").getFullPathName().toStdString(), image));
            JobFixtures::writeFile (folder.getChildFile (".TolvFlag.dat").getFullPathName().toStdString(), "1");
            JobFixtures::writeFile (folder.getChildFile (".TolvActionData.dat").getFullPathName().toStdString(), settings);
        });
        ASSERT_NE (run.s.app, nullptr);
        ASSERT_EQ (run.s.app->waitForExit (240000), 0);
        Result result;
        ASSERT_TRUE (readResult (folder.getChildFile (".TolvImg.dat").getFullPathName().toStdString(), image, result));
        EXPECT_EQ (result.pixels, first);
        const int32_t thirtyTwo = 32;
        EXPECT_EQ (JobFixtures::readFile (folder.getChildFile (".TolvData.dat").getFullPathName().toStdString()),
                   std::string (reinterpret_cast<const char*> (&thirtyTwo), 4));
    }
}

TEST (HostExchangeBinary, MissingOrDamagedExchangeEndsWith174)
{
    struct Case
    {
        const char* name;
        bool flag;
        std::function<std::string (std::string)> damage;   // of the image file's bytes; nullptr: no image file
    };
    const Case cases[] = {
        { "no files", false, nullptr },
        { "no image file", true, nullptr },
        { "no flag file", false, [] (std::string b) { return b; } },
        { "truncated image", true, [] (std::string b) { b.resize (b.size() / 2); return b; } },
        { "length past the end", true, [] (std::string b) { b[0] = (char) 0x7f; return b; } },
        // The image mode (after the name block of 4 + 16 bytes, the empty action block and six values) becomes 9.
        { "inconsistent header", true, [] (std::string b) { b.replace (48, 1, 1, '\x09'); return b; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostRun run (juce::StringArray { "Photoshop" }, [&] (const juce::File& home) {
            const auto folder = home.getChildFile (".config/TolvaneCommon");
            folder.createDirectory();
            if (c.flag)
                JobFixtures::writeFile (folder.getChildFile (".TolvFlag.dat").getFullPathName().toStdString(), "1");
            if (c.damage)
            {
                const auto path = folder.getChildFile (".TolvImg.dat").getFullPathName().toStdString();
                EXPECT_TRUE (writeImageFile (path, hostImage()));
                JobFixtures::writeFile (path, c.damage (JobFixtures::readFile (path)));
            }
        });
        ASSERT_NE (run.s.app, nullptr);
        EXPECT_EQ (run.s.app->waitForExit (120000), 174);
    }
}

TEST (HostExchangeBinary, AJobWhoseHostGoesEndsCancelled)
{
    // The host: a process of its own that the test ends while the job is being edited.
    const pid_t host = ::fork();
    ASSERT_GE (host, 0);
    if (host == 0)
    {
        ::pause();
        ::_exit (0);
    }
    ReadyJob job;
    auto manifest = *job.plugin.manifest;
    manifest.setInteger ("hostPID", host);
    ASSERT_TRUE (job.plugin.write (manifest, "manifest.plist", nullptr));

    HostRun run (juce::StringArray { juce::String (job.plugin.folderPath) });
    ASSERT_NE (run.s.app, nullptr);
    ASSERT_TRUE (run.waitForWindow ("Velimora Studio - Plugin"));
    EXPECT_EQ (job.plugin.state().value_or ("none"), "editing");
    // Once the first render has ended the message thread is free for the 500 ms watch.
    run.s.waitFor (hostIdle, 90000);
    ::kill (host, SIGKILL);
    ::waitpid (host, nullptr, 0);
    const auto killed = juce::Time::getMillisecondCounter();
    while (job.plugin.state().value_or ("none") == "editing" && juce::Time::getMillisecondCounter() - killed < 10000)
        juce::Thread::sleep (20);
    EXPECT_EQ (job.plugin.state().value_or ("none"), "cancelled");
    EXPECT_LT (juce::Time::getMillisecondCounter() - killed, 1500u);   // the 500 ms watch, on a loaded machine
    EXPECT_EQ (run.s.app->waitForExit (60000), 0);
}
