/*
 * Swaps Xlib's process-wide error handler for one that does nothing; nested guards must end in
 * reverse order.
 */
#include "plugin/wait/XErrorGuard.h"

#include <X11/Xlib.h>

namespace
{
    int ignoreError (Display*, XErrorEvent*) { return 0; }
}

XErrorGuard::XErrorGuard() : previous (reinterpret_cast<void*> (XSetErrorHandler (&ignoreError)))
{
}

XErrorGuard::~XErrorGuard()
{
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previous));
}
