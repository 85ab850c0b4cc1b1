// "Show Velimora": the window of the started application comes to the front.

#include "plugin/wait/EditorProcess.h"
#include "PluginFixtures.h"

#include "support/XTestSession.h"

#include <X11/Xatom.h>

#include <csignal>
#include <sys/wait.h>

namespace
{
    // Creates and maps a small window that names pid as its owner through _NET_WM_PID, so windows
    // of different processes can stand side by side on one display.
    Window topLevel (Display* display, unsigned long pid)
    {
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 10, 10, 200, 100, 0, 0, 0);
        const Atom wmPid = XInternAtom (display, "_NET_WM_PID", False);
        // Xlib reads format 32 data as an array of longs, so pid has to be an unsigned long; the
        // address of an int would not do.
        XChangeProperty (display, window, wmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*> (&pid), 1);
        XMapWindow (display, window);
        XSync (display, False);
        return window;
    }

    // The top-level windows from bottom to top.
    std::vector<Window> stacking (Display* display)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<Window> order;
        // With no windows children stays null and the result is empty, so callers may use back()
        // only once a window exists.
        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            order.assign (children, children + count);
            XFree (children);
        }
        return order;
    }
}

TEST (ShowEditor, TheApplicationsWindowIsRaised)
{
    XTestSession::PrivateDisplay display ("640x480x24");
    ScopedVariable displayVariable ("DISPLAY", display.name.toStdString());
    XTestSession::XServer server (display.name);
    ASSERT_NE (server.get(), nullptr) << "no display";
    // In this mode the stub sleeps 30 s and returns before opening a job, so the argument "unused"
    // is never read.
    ScopedVariable mode ("VELIMORA_STUB_MODE", "sleep");

    EditorProcess editor;
    EXPECT_FALSE (editor.raiseWindow()) << "nothing started";
    ASSERT_EQ (editor.start (VELIMORA_PLUGIN_STUB, "unused"), 0);

    // Created first, so the second window starts above it and only a raise can bring it to the
    // top.
    const auto own = topLevel (server.get(), (unsigned long) editor.pid());
    const auto other = topLevel (server.get(), (unsigned long) ::getpid());
    ASSERT_EQ (stacking (server.get()).back(), other);

    EXPECT_TRUE (editor.raiseWindow());
    XSync (server.get(), False);
    EXPECT_TRUE (PluginFixtures::waitFor ([&] { return stacking (server.get()).back() == own; }, 5000));

    ::kill (editor.pid(), SIGKILL);
    EXPECT_TRUE (PluginFixtures::waitFor ([&] { return editor.hasEnded(); }, 5000));
}
