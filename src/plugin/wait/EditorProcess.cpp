/*
 * Starts the application as a child process, polls whether it has ended and brings its window to
 * the front through X11. A successful start stores the process id that the other calls work with,
 * and before that they report false. Nothing here waits for the child: the end is noticed only
 * when hasEnded is called, which also reaps it.
 */
#include "plugin/wait/EditorProcess.h"

#include "bridge/session/Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

int EditorProcess::start (const std::string& executable, const std::string& argument)
{
    // posix_spawn needs a null-terminated list whose first item is the program itself. The
    // pointers borrow from the strings, which outlive the call.
    const char* arguments[] = { executable.c_str(), argument.c_str(), nullptr };
    return spawn (executable, arguments);
}

int EditorProcess::start (const std::string& executable, const std::string& first, const std::string& second)
{
    const char* arguments[] = { executable.c_str(), first.c_str(), second.c_str(), nullptr };
    return spawn (executable, arguments);
}

int EditorProcess::spawn (const std::string& executable, const char* const* arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child reads end-of-file from standard input, keeps the host's output and error streams,
    // and loses every descriptor from 3 up, so it cannot hold the host's files or sockets open.
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np (&actions, 3);

    // The host may block or ignore signals; the application starts with the defaults.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t none, all;
    sigemptyset (&none);
    sigfillset (&all);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &all);
    // The mask and the default set take effect only when these flags name them.
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    // posix_spawn returns the error number itself, and callers get that number rather than errno.
    const int result = ::posix_spawn (&child, executable.c_str(), &actions, &attributes,
                                      const_cast<char* const*> (arguments), environ);
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    if (result != 0)
        return result;
    // Reached only on success, so a failed start leaves the process id and state of an earlier one
    // alone.
    processId = child;
    ended = false;
    return 0;
}

bool EditorProcess::hasEnded()
{
    if (processId <= 0)
        return false;
    // The answer is remembered because a child can be reaped only once and its id may later go to
    // another process.
    if (! ended)
        ended = hasEnded (processId);
    return ended;
}

bool EditorProcess::hasEnded (pid_t child)
{
    // Without a valid id this form says ended, while the member form says not ended for a process
    // that was never started.
    if (child <= 0)
        return true;
    int status = 0;
    const pid_t reaped = ::waitpid (child, &status, WNOHANG);
    // WNOHANG makes waitpid return 0 while the child runs. ECHILD means it is not ours to reap,
    // perhaps because the host already did, so the process is then checked for life directly.
    return reaped == child || (reaped < 0 && errno == ECHILD && ! VelimoraPluginBridge::Session::processIsAlive (child));
}

// True means a window of the process was found and the requests were sent, not that the window
// manager obeyed them.
bool EditorProcess::raiseWindow() const
{
    if (processId <= 0)
        return false;
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow (display);
    // With True the atom is looked up but not created, so None shows that no client has used the
    // name on this display.
    const Atom clientList = XInternAtom (display, "_NET_CLIENT_LIST", True);
    const Atom windowPid = XInternAtom (display, "_NET_WM_PID", True);
    const Atom activeWindow = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);

    // Top-level windows: the window manager's client list, else the root's children.
    std::vector<Window> windows;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (clientList != None && XGetWindowProperty (display, root, clientList, 0, 65536, False, XA_WINDOW, &type, &format,
                                                  &count, &after, &data) == Success && data != nullptr)
    {
        // Xlib returns 32-bit properties as an array of longs, which matches the size of Window,
        // so the items can be copied directly.
        windows.assign (reinterpret_cast<Window*> (data), reinterpret_cast<Window*> (data) + count);
        XFree (data);
    }
    if (windows.empty())
    {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree (display, root, &rootReturn, &parent, &children, &childCount) != 0 && children != nullptr)
        {
            windows.assign (children, children + childCount);
            XFree (children);
        }
    }

    bool raised = false;
    for (const auto window : windows)
    {
        // If the process id property is unknown to the display, no window can be matched to the
        // process.
        if (windowPid == None)
            break;
        // A window without the property can still give Success, so the null pointer is what tells
        // that case apart. Resetting it also drops the pointer freed in the previous round.
        data = nullptr;
        if (XGetWindowProperty (display, window, windowPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success
            || data == nullptr)
            continue;
        const auto owner = count == 1 ? (pid_t) *reinterpret_cast<unsigned long*> (data) : (pid_t) -1;
        XFree (data);
        if (owner != processId)
            continue;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = activeWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;   // from a pager: a request the window manager honours
        event.xclient.data.l[1] = CurrentTime;
        // Window managers listen on the root window with these masks, so the request goes there
        // and names its target in the event.
        XSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        // Raises the window directly as well, which helps when no window manager handles the
        // message. Only the first matching window is treated.
        XMapRaised (display, window);
        raised = true;
        break;
    }
    XFlush (display);
    XCloseDisplay (display);
    return raised;
}
