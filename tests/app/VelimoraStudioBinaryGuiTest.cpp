#include "support/GuiTestSupport.h"
#include "support/TestPaths.h"
#include "support/ReviewPng.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// The real application binary under the X server: its window, a picture of it, Quit, and the window
// position it brings back on the next start.
namespace
{
    // A display of the test's own (Xvfb), so windows of tests running beside it cannot take the focus.
    class PrivateDisplay
    {
    public:
        PrivateDisplay()
        {
            int fds[2];
            if (pipe (fds) != 0)
                return;
            pid = fork();
            if (pid == 0)
            {
                dup2 (fds[1], 3);
                close (fds[0]);
                execlp ("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "2560x1440x24", "-nolisten", "tcp",
                        (char*) nullptr);
                _exit (127);
            }
            close (fds[1]);
            char number[32] = {};
            size_t got = 0;
            while (got < sizeof (number) - 1)
            {
                const auto n = read (fds[0], number + got, 1);
                if (n <= 0 || number[got] == '\n')
                    break;
                got += (size_t) n;
            }
            close (fds[0]);
            number[got] = 0;
            if (got > 0)
                name = ":" + juce::String (number).trim();
        }

        ~PrivateDisplay()
        {
            if (pid > 0)
            {
                kill (pid, SIGTERM);
                waitpid (pid, nullptr, 0);
            }
        }

        juce::String name;

    private:
        pid_t pid = -1;
    };

    class XServer
    {
    public:
        explicit XServer (const juce::String& name) : display (XOpenDisplay (name.toRawUTF8()))
        {
            // A window manager would have made these; the framework asks for them only if they exist.
            if (display != nullptr)
            {
                XInternAtom (display, "WM_PROTOCOLS", False);
                XInternAtom (display, "WM_DELETE_WINDOW", False);
                XSync (display, False);
            }
        }
        ~XServer() { if (display != nullptr) XCloseDisplay (display); }
        ::Display* get() const { return display; }

        juce::String titleOf (Window window) const
        {
            XTextProperty property;
            juce::String title;
            if (XGetWMName (display, window, &property) != 0 && property.value != nullptr)
            {
                title = juce::String::fromUTF8 (reinterpret_cast<const char*> (property.value), (int) property.nitems);
                XFree (property.value);
            }
            return title;
        }

        Window findWindow (const juce::String& title) const
        {
            Window root, parent, *children = nullptr;
            unsigned int count = 0;
            Window found = 0;
            if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
            {
                for (unsigned int i = 0; i < count && found == 0; ++i)
                    if (titleOf (children[i]) == title)
                        found = children[i];
                XFree (children);
            }
            return found;
        }

        juce::Rectangle<int> boundsOf (Window window) const
        {
            XWindowAttributes attributes;
            XGetWindowAttributes (display, window, &attributes);
            int x = 0, y = 0;
            Window child;
            XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
            return { x, y, attributes.width, attributes.height };
        }

        juce::Image capture (Window window) const
        {
            const auto bounds = boundsOf (window);
            XImage* image = XGetImage (display, window, 0, 0, (unsigned) bounds.getWidth(), (unsigned) bounds.getHeight(),
                                       AllPlanes, ZPixmap);
            juce::Image picture (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), true);
            if (image == nullptr)
                return picture;
            for (int y = 0; y < bounds.getHeight(); ++y)
                for (int x = 0; x < bounds.getWidth(); ++x)
                {
                    const auto pixel = XGetPixel (image, x, y);
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
                                                            (juce::uint8) (pixel & 0xff)));
                }
            XDestroyImage (image);
            return picture;
        }

        void requestClose (Window window) const
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent (display, window, False, NoEventMask, &event);
            XFlush (display);
        }

        // Ctrl+Q typed on the keyboard (the framework reads the modifier keys' real state).
        void pressCtrlQ (Window window) const
        {
            XSetInputFocus (display, window, RevertToParent, CurrentTime);
            XSync (display, False);
            juce::Thread::sleep (300);
            const auto control = XKeysymToKeycode (display, XK_Control_L);
            const auto q = XKeysymToKeycode (display, XK_q);
            XTestFakeKeyEvent (display, control, True, 0);
            XTestFakeKeyEvent (display, q, True, 20);
            XTestFakeKeyEvent (display, q, False, 20);
            XTestFakeKeyEvent (display, control, False, 20);
            XFlush (display);
        }

    private:
        ::Display* display;
    };

    // Starts the binary with the test's home folders; waits for its window.
    struct Running
    {
        pid_t pid = -1;

        explicit Running (const juce::String& displayName, const juce::StringArray& arguments = {})
        {
            pid = fork();
            if (pid == 0)
            {
                setenv ("DISPLAY", displayName.toRawUTF8(), 1);
                std::vector<std::string> words { VELIMORA_STUDIO_BINARY };
                for (auto& a : arguments)
                    words.push_back (a.toStdString());
                std::vector<char*> argv;
                for (auto& w : words)
                    argv.push_back (w.data());
                argv.push_back (nullptr);
                execv (VELIMORA_STUDIO_BINARY, argv.data());
                _exit (127);
            }
        }

        ~Running()
        {
            if (pid > 0 && waitpid (pid, nullptr, WNOHANG) == 0)
            {
                kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }
        }

        // The exit status, or -1 when the process has not ended within the time.
        int waitForExit (int timeoutMs)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
            while (juce::Time::getMillisecondCounter() < end)
            {
                int status = 0;
                if (waitpid (pid, &status, WNOHANG) == pid)
                {
                    pid = -1;
                    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
                }
                juce::Thread::sleep (50);
            }
            return -1;
        }
    };

    Window waitForWindow (const XServer& display, const juce::String& title, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (auto window = display.findWindow (title))
                return window;
            juce::Thread::sleep (100);
        }
        return 0;
    }
}

TEST (VelimoraStudioBinary, StartsTitledQuitsWithZeroAndBringsItsWindowBack)
{
    ScopedTemporaryHome home;
    PrivateDisplay server;
    ASSERT_TRUE (server.name.isNotEmpty()) << "no Xvfb";
    XServer display (server.name);
    ASSERT_NE (display.get(), nullptr);
    const juce::String title ("Tolv Velimora Studio");
    const auto settings = home.getFolder().getChildFile (".config/Tolv Velimora Studio/Tolv Velimora Studio.plist");

    juce::Rectangle<int> moved;
    {
        Running app (server.name);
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

        display.pressCtrlQ (window);
        int status = app.waitForExit (5000);
        if (status == -1)
        {
            ADD_FAILURE() << "Ctrl+Q did not quit";
            display.requestClose (window);
            status = app.waitForExit (10000);
        }
        EXPECT_EQ (status, 0);
    }
    ASSERT_TRUE (settings.existsAsFile());
    EXPECT_TRUE (settings.loadFileAsString().contains ("windowSavedState"));
    EXPECT_TRUE (settings.loadFileAsString().contains ("windowSavedStateFullScreen"));
    EXPECT_TRUE (settings.loadFileAsString().contains ("65540"));

    {
        Running app (server.name);
        const auto window = waitForWindow (display, title, 30000);
        ASSERT_NE (window, 0u);
        juce::Thread::sleep (1000);
        EXPECT_EQ (display.boundsOf (window).getPosition(), moved.getPosition());

        // The close button takes the same road.
        display.requestClose (window);
        EXPECT_EQ (app.waitForExit (10000), 0);
    }
}

// What scripts/run-app.sh starts without a photo: the binary with the sample photo. The window shows the
// photo, and once the first render has ended the document's one layer, the canvas: its own image is
// clear, so the photo drops out and the bare, lit weave fills the picture.
TEST (VelimoraStudioBinary, OpensTheSamplePhotoOnItsCanvas)
{
    ScopedTemporaryHome home;
    PrivateDisplay server;
    ASSERT_TRUE (server.name.isNotEmpty()) << "no Xvfb";
    XServer display (server.name);
    ASSERT_NE (display.get(), nullptr);
    const auto sample = TestPaths::projectRoot().getChildFile ("resources/sample/seeding.jpg");
    ASSERT_TRUE (sample.existsAsFile());

    Running app (server.name, { sample.getFullPathName() });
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
