#pragma once

// The real application under an X server of the test's own: a private Xvfb, the binary started on it,
// its component map (VELIMORA_COMPONENT_MAP) read back, and synthetic input through the XTest
// extension only (the pointer and keyboard a person uses). Header only: the executables that include
// it link X11 and Xtst.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace XTestSession
{
    // A display of the test's own (Xvfb), so windows of tests running beside it cannot take the focus.
    class PrivateDisplay
    {
    public:
        explicit PrivateDisplay (const char* screen = "2560x1440x24")
        {
            int fds[2];
            if (pipe (fds) != 0)
                return;
            pid = fork();
            if (pid == 0)
            {
                // The read end is the parent's; it may be descriptor 3 itself.
                close (fds[0]);
                if (fds[1] != 3)
                {
                    dup2 (fds[1], 3);
                    close (fds[1]);
                }
                execlp ("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", (char*) nullptr);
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

    // A client connection to the display: window lookup, screenshots and XTest input.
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

        Window waitForWindow (const juce::String& title, int timeoutMs) const
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
            while (juce::Time::getMillisecondCounter() < end)
            {
                if (auto window = findWindow (title))
                    return window;
                juce::Thread::sleep (100);
            }
            return 0;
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

        /** The window's pixels (the whole screen for window 0). */
        juce::Image capture (Window window) const
        {
            if (window == 0)
                window = DefaultRootWindow (display);
            const auto bounds = boundsOf (window);
            XImage* image = XGetImage (display, window, 0, 0, (unsigned) bounds.getWidth(), (unsigned) bounds.getHeight(),
                                       AllPlanes, ZPixmap);
            juce::Image picture (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), true);
            if (image == nullptr)
                return picture;
            juce::Image::BitmapData out (picture, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < bounds.getHeight(); ++y)
                for (int x = 0; x < bounds.getWidth(); ++x)
                {
                    const auto pixel = XGetPixel (image, x, y);
                    out.setPixelColour (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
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

        void focus (Window window) const
        {
            XSetInputFocus (display, window, RevertToParent, CurrentTime);
            XSync (display, False);
        }

        //==========================================================================================
        // Pointer (screen pixels) and keyboard through XTest.

        void moveTo (juce::Point<int> p) const
        {
            XTestFakeMotionEvent (display, -1, p.x, p.y, 0);
            XFlush (display);
        }
        void press (juce::Point<int> p, unsigned button = 1) const
        {
            moveTo (p);
            pause();
            XTestFakeButtonEvent (display, button, True, 0);
            XFlush (display);
        }
        void release (juce::Point<int> p, unsigned button = 1) const
        {
            moveTo (p);
            XTestFakeButtonEvent (display, button, False, 0);
            XFlush (display);
        }
        void click (juce::Point<int> p) const
        {
            press (p);
            pause (60);
            release (p);
            pause (300);
        }
        /** A click with modifier keys held (keysyms, for example XK_Shift_L). */
        void clickWith (juce::Point<int> p, std::initializer_list<KeySym> modifiers) const
        {
            for (auto m : modifiers)
                XTestFakeKeyEvent (display, XKeysymToKeycode (display, m), True, 0);
            XFlush (display);
            pause (60);
            press (p);
            pause (60);
            release (p);
            pause (60);
            for (auto m : modifiers)
                XTestFakeKeyEvent (display, XKeysymToKeycode (display, m), False, 0);
            XFlush (display);
            pause (300);
        }
        /** Press at from, move in steps to to, release there. */
        void drag (juce::Point<int> from, juce::Point<int> to, int steps = 12) const
        {
            press (from);
            pause (80);
            for (int i = 1; i <= steps; ++i)
            {
                moveTo (from + (to - from) * i / steps);
                pause (30);
            }
            pause (80);
            release (to);
            pause (300);
        }

        /** A key with modifiers held (keysyms, for example XK_Control_L). */
        void key (KeySym keySym, std::initializer_list<KeySym> modifiers = {}) const
        {
            for (auto m : modifiers)
                XTestFakeKeyEvent (display, XKeysymToKeycode (display, m), True, 0);
            const auto code = XKeysymToKeycode (display, keySym);
            XTestFakeKeyEvent (display, code, True, 20);
            XTestFakeKeyEvent (display, code, False, 20);
            for (auto m : modifiers)
                XTestFakeKeyEvent (display, XKeysymToKeycode (display, m), False, 20);
            XFlush (display);
            pause (150);
        }

        /** Types printable ASCII text (Shift where the character needs it). */
        void type (const juce::String& text) const
        {
            for (auto c : text)
            {
                const char ascii[2] = { (char) c, 0 };
                KeySym sym = XStringToKeysym (ascii);
                if (c == '/') sym = XK_slash;
                else if (c == '.') sym = XK_period;
                else if (c == '-') sym = XK_minus;
                else if (c == '_') sym = XK_underscore;
                else if (c == ' ') sym = XK_space;
                const auto code = XKeysymToKeycode (display, sym);
                const bool shift = XkbKeycodeToKeysymLowered (code) != sym;
                if (shift)
                    XTestFakeKeyEvent (display, XKeysymToKeycode (display, XK_Shift_L), True, 0);
                XTestFakeKeyEvent (display, code, True, 5);
                XTestFakeKeyEvent (display, code, False, 5);
                if (shift)
                    XTestFakeKeyEvent (display, XKeysymToKeycode (display, XK_Shift_L), False, 5);
                XFlush (display);
                pause (15);
            }
            pause (150);
        }

        static void pause (int ms = 40) { juce::Thread::sleep (ms); }

    private:
        KeySym XkbKeycodeToKeysymLowered (KeyCode code) const
        {
            int perCode = 0;
            KeySym* syms = XGetKeyboardMapping (display, code, 1, &perCode);
            const KeySym first = (syms != nullptr && perCode > 0) ? syms[0] : NoSymbol;
            if (syms != nullptr)
                XFree (syms);
            return first;
        }

        ::Display* display;
    };

    // The binary started on the display with the test's environment plus the given variables; its error
    // output goes to errorLog when one is given.
    struct Running
    {
        pid_t pid = -1;

        /** Another user a process runs as: a test that runs as root hands the binary to an unprivileged one. */
        struct User
        {
            uid_t uid = 0;
            gid_t gid = 0;
        };

        Running (const juce::String& binary, const juce::String& displayName, const juce::StringArray& arguments = {},
                 const juce::StringPairArray& environment = {}, const juce::File& errorLog = {}, const User* user = nullptr)
        {
            pid = fork();
            if (pid == 0)
            {
                if (errorLog != juce::File())
                {
                    const int fd = open (errorLog.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    if (fd >= 0)
                        dup2 (fd, 2);
                }
                // The binary never runs with more rights than asked: a failed switch ends the child.
                if (user != nullptr && (setgroups (0, nullptr) != 0 || setgid (user->gid) != 0 || setuid (user->uid) != 0))
                    _exit (127);
                setenv ("DISPLAY", displayName.toRawUTF8(), 1);
                for (auto& key : environment.getAllKeys())
                    setenv (key.toRawUTF8(), environment[key].toRawUTF8(), 1);
                std::vector<std::string> words { binary.toStdString() };
                for (auto& a : arguments)
                    words.push_back (a.toStdString());
                std::vector<char*> argv;
                for (auto& w : words)
                    argv.push_back (w.data());
                argv.push_back (nullptr);
                execv (words[0].c_str(), argv.data());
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

    // One reading of the application's component map.
    class ComponentMap
    {
    public:
        struct Entry
        {
            juce::String name, id, text;
            juce::Rectangle<int> bounds;
            bool visible = false, enabled = false;
            float alpha = 1.0f;   // the component's own opacity: 0 for a row a layout has faded out
            int badge = 0;        // the count a notify button's badge shows
            juce::Point<int> centre() const { return bounds.getCentre(); }
        };

        ComponentMap() = default;
        explicit ComponentMap (const juce::File& file)
        {
            const auto parsed = juce::JSON::parse (file.loadFileAsString());
            if (auto* list = parsed["components"].getArray())
                for (auto& c : *list)
                {
                    Entry e;
                    e.name = c["name"].toString();
                    e.id = c["id"].toString();
                    e.text = c["text"].toString();
                    if (auto* b = c["bounds"].getArray(); b != nullptr && b->size() == 4)
                        e.bounds = { (int) (*b)[0], (int) (*b)[1], (int) (*b)[2], (int) (*b)[3] };
                    e.visible = (bool) c["visible"];
                    e.enabled = (bool) c["enabled"];
                    e.badge = (int) c["badge"];
                    if (c.hasProperty ("alpha"))
                        e.alpha = (float) (double) c["alpha"];
                    entries.push_back (e);
                }
            if (auto* list = parsed["commands"].getArray())
                for (auto& c : *list)
                    commands.push_back ({ (int) c["id"], c["name"].toString(), (bool) c["enabled"] });
            modal = parsed["modal"].isVoid() ? juce::String() : parsed["modal"].toString();
            mouseDowns = (int) parsed["mouseDowns"];
            document = parsed["document"];
            valid = parsed.isObject();
        }

        /** The first showing component with that name (or, failing that, id); nullptr when none shows. */
        const Entry* find (const juce::String& nameOrId) const
        {
            for (auto& e : entries)
                if (e.visible && e.name == nameOrId)
                    return &e;
            for (auto& e : entries)
                if (e.visible && e.id == nameOrId)
                    return &e;
            return nullptr;
        }
        /** The smallest showing component whose text is exactly that: the button, not the window of
            the same title around it. */
        const Entry* findText (const juce::String& text) const
        {
            return smallestWithText (text, [] (const Entry&) { return true; });
        }
        /** findText among the components inside the area: a layer's row, not a browser tab of the same name. */
        const Entry* findTextIn (const juce::String& text, juce::Rectangle<int> area) const
        {
            return smallestWithText (text, [area] (const Entry& e) { return area.contains (e.centre()); });
        }
        /** The layer panel: its title bar above the rows' scroller; empty when the panel does not show. */
        juce::Rectangle<int> layerPanelArea() const
        {
            if (const auto* scroller = find ("ImageListScroller"))
                return scroller->bounds.withTop (scroller->bounds.getY() - 31).expanded (1, 0).withBottom (scroller->bounds.getBottom() + 1);
            return {};
        }
        /** A layer's name label in the layer panel (the style browser has tabs named as some layers). */
        const Entry* findLayerRow (const juce::String& layerName) const
        {
            return findTextIn (layerName, layerPanelArea());
        }
        /** The row of the open popover menu with that caption. */
        const Entry* findMenuEntry (const juce::String& text) const
        {
            return smallestWithText (text, [] (const Entry& e) { return e.name.startsWith ("popovercomboBoxLabel"); });
        }
        /** The items of the open list (a "menu" window's children), top down. */
        std::vector<const Entry*> menuItems() const
        {
            std::vector<const Entry*> items;
            const Entry* menu = nullptr;
            for (auto& e : entries)
            {
                if (e.visible && e.name == "menu")
                    menu = &e;
                else if (menu != nullptr && e.visible && menu->bounds.contains (e.bounds) && e.bounds.getHeight() >= 12
                         && e.bounds.getHeight() < 60)
                    items.push_back (&e);
            }
            std::sort (items.begin(), items.end(), [] (auto* a, auto* b) { return a->bounds.getY() < b->bounds.getY(); });
            return items;
        }
        /** The document's layers from the top, each "class:name:fx". */
        juce::StringArray layerStack() const
        {
            juce::StringArray names;
            if (auto* layers = document["layers"].getArray())
                for (auto& layer : *layers)
                    names.add (layer["class"].toString() + ":" + layer["layerName"].toString() + ":" + layer["fx"].toString());
            return names;
        }
        int undoPosition() const { return (int) document["undoPosition"]; }
        /** Whether the named component is listed and visible. */
        bool shows (const char* name) const
        {
            const auto* e = find (name);
            return e != nullptr && e->visible;
        }
        /** The preview renders the application has completed (0 without a document). */
        int completedRenders() const { return document.isObject() ? (int) document["renders"] : 0; }

        /** Whether the named command is enabled (false when it is not listed). */
        bool commandEnabled (const juce::String& name) const
        {
            for (auto& c : commands)
                if (c.name == name)
                    return c.enabled;
            return false;
        }

        /** What a failed wait saw: the modal component and the showing windows' titles, for the log. */
        juce::String summary() const
        {
            juce::StringArray texts;
            for (auto& e : entries)
                if (e.visible && e.text.isNotEmpty() && texts.size() < 16)
                    texts.addIfNotAlreadyThere (e.text);
            return juce::String (valid ? "map" : "no readable map") + ", modal \"" + modal + "\", texts: " + texts.joinIntoString (" | ");
        }

        struct Command { int id; juce::String name; bool enabled; };
        template <typename Accept>
        const Entry* smallestWithText (const juce::String& text, Accept accept) const
        {
            const Entry* found = nullptr;
            for (auto& e : entries)
                if (e.visible && e.text == text && accept (e)
                    && (found == nullptr || e.bounds.getWidth() * e.bounds.getHeight() < found->bounds.getWidth() * found->bounds.getHeight()))
                    found = &e;
            return found;
        }

        std::vector<Entry> entries;
        std::vector<Command> commands;
        juce::String modal;
        int mouseDowns = 0;   // presses the application has received
        juce::var document;   // the product's stack and photo stamp (see ComponentMapWriter.h)
        bool valid = false;
    };

    /** Reads the map until the condition holds or the time is up; the last reading either way. */
    template <typename Condition>
    ComponentMap waitForMap (const juce::File& file, int timeoutMs, Condition condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        ComponentMap map;
        do
        {
            map = ComponentMap (file);
            if (map.valid && condition (map))
                return map;
            juce::Thread::sleep (100);
        }
        while (juce::Time::getMillisecondCounter() < end);
        return map;
    }

    /** The application's settings file under the home folder, written before its first start with both
        first-run tours seen (a tip bubble would take a road's first clicks). */
    inline void markToursSeen (const juce::File& homeFolder, const juce::String& extraValues = {})
    {
        const auto settings = homeFolder.getChildFile (".config/Tolv Velimora Studio/Tolv Velimora Studio.plist");
        settings.getParentDirectory().createDirectory();
        settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                  "  <VALUE name=\"SxPopupWizardControllerVELIMORA_STUDIO_LOAD_PHOTO_1\" val=\"0\"/>\n"
                                  "  <VALUE name=\"SxPopupWizardControllerVELIMORA_STUDIO_PAINTING_TOUR_1\" val=\"0\"/>\n"
                                  + extraValues + "</PROPERTIES>\n");
    }

    /** Ctrl+Q in the window until the application ends (at most three presses, 30 s apart: a loaded
        machine can lose a key sent before the window has the focus); the exit status, or -1. */
    inline int quitWithCtrlQ (const XServer& display, Window window, Running& app)
    {
        int status = -1;
        for (int press = 0; press < 3 && status == -1; ++press)
        {
            display.focus (window);
            juce::Thread::sleep (300);
            display.key (XK_q, { XK_Control_L });
            status = app.waitForExit (30000);
        }
        return status;
    }
}
