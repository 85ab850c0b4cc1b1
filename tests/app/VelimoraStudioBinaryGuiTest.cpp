#include "support/GuiTestSupport.h"
#include "support/TestPaths.h"
#include "support/ReviewPng.h"

#include "support/XTestSession.h"

// The real application binary under the X server: its window, a picture of it, Quit, and the window
// position it brings back on the next start.
using namespace XTestSession;

namespace
{
    struct App : Running
    {
        explicit App (const juce::String& displayName, const juce::StringArray& arguments = {})
            : Running (VELIMORA_STUDIO_BINARY, displayName, arguments) {}
    };

    Window waitForWindow (const XServer& display, const juce::String& title, int timeoutMs)
    {
        return display.waitForWindow (title, timeoutMs);
    }

    // Ctrl+Q typed on the keyboard (the framework reads the modifier keys' real state).
    void pressCtrlQ (const XServer& display, Window window)
    {
        display.focus (window);
        juce::Thread::sleep (300);
        display.key (XK_q, { XK_Control_L });
    }
}

TEST (VelimoraStudioBinary, StartsTitledQuitsWithZeroAndBringsItsWindowBack)
{
    ScopedTemporaryHome home;
    markToursSeen (home.getFolder());
    PrivateDisplay server;
    ASSERT_TRUE (server.name.isNotEmpty()) << "no Xvfb";
    XServer display (server.name);
    ASSERT_NE (display.get(), nullptr);
    const juce::String title ("Tolv Velimora Studio");
    const auto settings = home.getFolder().getChildFile (".config/Tolv Velimora Studio/Tolv Velimora Studio.plist");

    juce::Rectangle<int> moved;
    {
        App app (server.name);
        const auto window = waitForWindow (display, title, 30000);
        ASSERT_NE (window, 0u) << "no window titled " << title;
        juce::Thread::sleep (1500);   // let it paint
        const auto picture = display.capture (window);
        EXPECT_GE (picture.getWidth(), 1024);
        EXPECT_GE (picture.getHeight(), 601);
        EXPECT_TRUE (writeReviewPng (picture, "app-velimora-studio-window.png"));

        // Moved by the window system; the save timer writes the state 10 s later.
        XMoveWindow (display.get(), window, 123, 45);
        XFlush (display.get());
        juce::Thread::sleep (10000);
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        while (! settings.loadFileAsString().contains ("123 45") && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (250);
        moved = display.boundsOf (window);
        EXPECT_EQ (moved.getPosition(), juce::Point<int> (123, 45));

        pressCtrlQ (display, window);
        int status = app.waitForExit (5000);
        if (status == -1)
        {
            ADD_FAILURE() << "Ctrl+Q did not quit";
            display.requestClose (window);
            status = app.waitForExit (10000);
        }
        EXPECT_EQ (status, 0);
    }
    // The server drops the first window once it has seen the process go; until then the second start
    // would find that window, already at the saved place.
    for (const auto end = juce::Time::getMillisecondCounter() + 20000;
         display.findWindow (title) != 0 && juce::Time::getMillisecondCounter() < end;)
        juce::Thread::sleep (200);
    ASSERT_EQ (display.findWindow (title), 0u) << "the first window outlived its process";
    ASSERT_TRUE (settings.existsAsFile());
    EXPECT_TRUE (settings.loadFileAsString().contains ("windowSavedState"));
    EXPECT_TRUE (settings.loadFileAsString().contains ("windowSavedStateFullScreen"));
    EXPECT_TRUE (settings.loadFileAsString().contains ("65540"));

    {
        App app (server.name);
        const auto window = waitForWindow (display, title, 30000);
        ASSERT_NE (window, 0u);
        // A loaded machine may map the window before the saved state has placed it.
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (display.boundsOf (window).getPosition() != moved.getPosition() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (250);
        EXPECT_EQ (display.boundsOf (window).getPosition(), moved.getPosition());

        // The close button takes the same road. A first render still running on a loaded machine ends
        // before the application does.
        display.requestClose (window);
        EXPECT_EQ (app.waitForExit (30000), 0);
    }
}

// What scripts/run-app.sh starts without a photo: the binary with the sample photo. The window shows the
// photo, and once the first render has ended the document's one layer, the canvas: its own image is
// clear, so the photo drops out and the bare, lit weave fills the picture.
TEST (VelimoraStudioBinary, OpensTheSamplePhotoOnItsCanvas)
{
    ScopedTemporaryHome home;
    markToursSeen (home.getFolder());
    PrivateDisplay server;
    ASSERT_TRUE (server.name.isNotEmpty()) << "no Xvfb";
    XServer display (server.name);
    ASSERT_NE (display.get(), nullptr);
    const auto sample = TestPaths::projectRoot().getChildFile ("resources/sample/seeding.jpg");
    ASSERT_TRUE (sample.existsAsFile());

    App app (server.name, { sample.getFullPathName() });
    // The window takes the photo's name once it is open.
    const auto window = waitForWindow (display, "seeding.jpg", 60000);
    ASSERT_NE (window, 0u) << "no window titled after the photo";

    // Light grey statistics of the middle of the document view, which lies at the window's upper left.
    struct Look { double mean = 0, deviation = 0; };
    auto lookAt = [] (const juce::Image& picture)
    {
        Look look;
        std::vector<double> values;
        for (int y = picture.getHeight() / 4; y < picture.getHeight() / 2; y += 3)
            for (int x = picture.getWidth() / 8; x < picture.getWidth() / 2; x += 3)
                values.push_back (picture.getPixelAt (x, y).getBrightness() * 255.0);
        for (double v : values)
            look.mean += v / (double) values.size();
        for (double v : values)
            look.deviation += (v - look.mean) * (v - look.mean) / (double) values.size();
        look.deviation = std::sqrt (look.deviation);
        return look;
    };

    juce::Image picture;
    Look look;
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    do
    {
        juce::Thread::sleep (250);
        picture = display.capture (window);
        look = lookAt (picture);
    }
    while (! (look.mean > 200.0 && look.deviation > 1.0) && juce::Time::getMillisecondCounter() < end);
    EXPECT_TRUE (writeReviewPng (picture, "app-sample-photo-window.png"));
    EXPECT_GT (look.mean, 200.0) << "no canvas";
    EXPECT_GT (look.deviation, 1.0) << "no weave";

    display.requestClose (window);
    EXPECT_EQ (app.waitForExit (10000), 0);
}
