#pragma once

#include "support/XTestSession.h"

#include <X11/Xatom.h>

// Files dropped on a window as a file manager drops them, over the XDND protocol: a source window of
// the test's own owns the drag selection, sends enter, position and drop to the target, and answers the
// target's request for the "text/uri-list" of the files. The pointer stays where it is: the drop point
// travels in the position message.
namespace XTestSession
{
    /** True once the target accepted the drop at the screen point and said it finished. */
    inline bool dropFiles (const XServer& server, Window target, juce::Point<int> at, const juce::StringArray& paths,
                           int timeoutMs = 5000)
    {
        auto* d = server.get();
        if (d == nullptr || target == 0)
            return false;
        const auto atom = [d] (const char* name) { return XInternAtom (d, name, False); };
        const Atom selection = atom ("XdndSelection"), uriList = atom ("text/uri-list"), copy = atom ("XdndActionCopy");
        const Atom status = atom ("XdndStatus"), finished = atom ("XdndFinished");

        juce::String uris;
        for (const auto& path : paths)
            uris << juce::URL (juce::File (path)).toString (false) << "\r\n";
        const auto bytes = uris.toStdString();

        const Window source = XCreateSimpleWindow (d, DefaultRootWindow (d), -10, -10, 1, 1, 0, 0, 0);
        XSetSelectionOwner (d, selection, source, CurrentTime);

        const auto send = [&] (const char* type, long l1, long l2, long l3, long l4)
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = target;
            event.xclient.message_type = atom (type);
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) source;
            event.xclient.data.l[1] = l1;
            event.xclient.data.l[2] = l2;
            event.xclient.data.l[3] = l3;
            event.xclient.data.l[4] = l4;
            XSendEvent (d, target, False, NoEventMask, &event);
            XFlush (d);
        };

        // Answers the target's requests for the list until the awaited message arrives (with None: until
        // a request was answered) or the time is up.
        int served = 0;
        const auto serveUntil = [&] (Atom awaited, long& answer)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
            const int servedBefore = served;
            while (juce::Time::getMillisecondCounter() < end && ! (awaited == None && served > servedBefore))
            {
                if (XPending (d) == 0)
                {
                    juce::Thread::sleep (10);
                    continue;
                }
                XEvent event;
                XNextEvent (d, &event);
                if (event.type == SelectionRequest)
                {
                    const auto& request = event.xselectionrequest;
                    XEvent reply {};
                    reply.xselection.type = SelectionNotify;
                    reply.xselection.requestor = request.requestor;
                    reply.xselection.selection = request.selection;
                    reply.xselection.target = request.target;
                    reply.xselection.time = request.time;
                    reply.xselection.property = None;
                    if (request.target == uriList && request.property != None)
                    {
                        XChangeProperty (d, request.requestor, request.property, uriList, 8, PropModeReplace,
                                         reinterpret_cast<const unsigned char*> (bytes.data()), (int) bytes.size());
                        reply.xselection.property = request.property;
                    }
                    XSendEvent (d, request.requestor, False, NoEventMask, &reply);
                    XFlush (d);
                    ++served;
                }
                else if (event.type == ClientMessage && event.xclient.message_type == awaited)
                {
                    answer = event.xclient.data.l[1];
                    return true;
                }
            }
            return awaited == None && served > servedBefore;
        };

        const long position = ((long) at.x << 16) | (long) (at.y & 0xffff);
        // Protocol version 3: the framework takes no other.
        send ("XdndEnter", 3L << 24, (long) uriList, None, None);
        send ("XdndPosition", 0, position, CurrentTime, (long) copy);
        long answer = 0;
        bool accepted = serveUntil (status, answer) && (answer & 1) != 0;
        // The target asks for the list after the position: it has it before the drop.
        if (accepted && served == 0)
            serveUntil (None, answer);
        if (accepted)
        {
            send ("XdndDrop", 0, CurrentTime, 0, 0);
            accepted = serveUntil (finished, answer);
        }
        else
        {
            send ("XdndLeave", 0, 0, 0, 0);
        }
        XDestroyWindow (d, source);
        XFlush (d);
        return accepted;
    }
}
