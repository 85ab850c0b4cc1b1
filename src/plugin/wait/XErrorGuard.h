#pragma once

/** While it lives, X protocol errors are ignored instead of ending the process. The framework installs
    such a handler only in an application of its own; inside a host, a window of the plug-in would
    otherwise end the host at the first error a bare X server reports (an atom no window manager
    made). The host's handler comes back afterwards. */
class XErrorGuard
{
public:
    XErrorGuard();
    ~XErrorGuard();
    XErrorGuard (const XErrorGuard&) = delete;
    XErrorGuard& operator= (const XErrorGuard&) = delete;

private:
    void* previous = nullptr;
};
