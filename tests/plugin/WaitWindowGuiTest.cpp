// The wait window as a person meets it: the test host runs the filter on a display of its own, the
// plug-in's window waits for the stand-in application, and the person cancels.

#include "PluginFixtures.h"

#include "support/XTestSession.h"

#include <juce_graphics/juce_graphics.h>

using namespace PluginFixtures;

namespace
{
    constexpr int contentWidth = 470, contentHeight = 155;

    double epochSeconds()
    {
        return std::chrono::duration<double> (std::chrono::system_clock::now().time_since_epoch()).count();
    }

    // A point of the window's content (origin top left) on the screen, from the window's frame: the border
    // is equal on three sides and the title bar sits on top.
    juce::Point<int> onScreen (juce::Rectangle<int> frame, int x, int y)
    {
        const int border = (frame.getWidth() - contentWidth) / 2;
        const int titleBar = frame.getHeight() - contentHeight - 2 * border;
        return { frame.getX() + border + x, frame.getY() + border + titleBar + y };
    }

    struct WindowRun
    {
        PluginWorld world;
        std::string log = world.scratch.root + "/stub.log";
        std::string results = world.scratch.root + "/host.out";
        ScopedVariable mode { "VELIMORA_STUB_MODE", "wait" };
        ScopedVariable logVariable { "VELIMORA_STUB_LOG", log };
        XTestSession::PrivateDisplay display { "1280x800x24" };
        std::unique_ptr<XTestSession::XServer> server;
        std::unique_ptr<XTestSession::Running> host;
        Window window = 0;

        WindowRun()
        {
            const auto library = world.stubApplication();
            server = std::make_unique<XTestSession::XServer> (display.name);
            host = std::make_unique<XTestSession::Running> (
                "/bin/sh", display.name,
                juce::StringArray { "-c", "exec \"$0\" \"$@\" > '" + juce::String (results) + "'", VELIMORA_PLUGIN_TEST_HOST,
                                    juce::String (library), "--windows", "--size", "64x48" });
            window = server->waitForWindow ("Velimora Studio Plugin", 30000);
        }

        // The job is taken and the window drawn: its buttons show.
        bool waitUntilEditing()
        {
            return waitFor ([&] {
                const auto folder = world.onlyJobFolder();
                return ! folder.empty() && JobFixtures::readFile (folder + "/status.plist").find ("editing") != std::string::npos;
            }, 30000);
        }

        std::string hostOutput()
        {
            EXPECT_EQ (host->waitForExit (30000), 0);
            return JobFixtures::readFile (results);
        }

        // Seconds from then until the stand-in logged its exit, or a large number.
        double editorExitAfter (double then)
        {
            waitFor ([&] { return JobFixtures::readFile (log).find ("exit ") != std::string::npos; }, 10000);
            const auto text = JobFixtures::readFile (log);
            const auto at = text.find ("exit ");
            return at == std::string::npos ? 1.0e9 : std::atof (text.c_str() + at + 5) - then;
        }
    };
}

TEST (WaitWindow, CancelEndsTheJobAndTheApplication)
{
    WindowRun run;
    ASSERT_NE (run.server->get(), nullptr) << "no display";
    ASSERT_NE (run.window, 0u) << "no wait window";
    ASSERT_TRUE (run.waitUntilEditing());
    const auto frame = run.server->boundsOf (run.window);

    // The window as the person sees it: title, the two lines, both buttons.
    juce::Thread::sleep (300);
    const auto picture = run.server->capture (run.window);
    const auto output = juce::File (VELIMORA_BUILD_DIR).getChildFile ("test-output/plugin-wait-window.png");
    output.getParentDirectory().createDirectory();
    output.deleteFile();
    {
        juce::FileOutputStream stream (output);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
    }

    run.server->click (onScreen (frame, 218 + 49, contentHeight - 22 - 16));
    const double clicked = epochSeconds();
    const auto text = run.hostOutput();
    EXPECT_NE (text.find ("results 0 -128 0\n"), std::string::npos) << text;
    EXPECT_NE (JobFixtures::readFile (run.log).find ("cancel-seen"), std::string::npos) << "the application saw no cancel.plist";
    EXPECT_LT (run.editorExitAfter (clicked), 1.0);
}

TEST (WaitWindow, EscapeAndTheCloseBoxCancelAsTheButtonDoes)
{
    for (const bool closeBox : { false, true })
    {
        WindowRun run;
        ASSERT_NE (run.window, 0u) << "no wait window";
        ASSERT_TRUE (run.waitUntilEditing());
        if (closeBox)
            run.server->requestClose (run.window);
        else
        {
            run.server->focus (run.window);
            run.server->key (XK_Escape);
        }
        const double asked = epochSeconds();
        const auto text = run.hostOutput();
        EXPECT_NE (text.find ("results 0 -128 0\n"), std::string::npos) << (closeBox ? "close box: " : "Escape: ") << text;
        EXPECT_LT (run.editorExitAfter (asked), 1.0) << (closeBox ? "close box" : "Escape");
    }
}
