#pragma once

#include <functional>

// Quitting the application. Outside a plug-in session the process ends at once with status 0: the
// before-exit hooks run (pending image writes finish there), then _Exit (0), so no further message is
// handled and neither the application's shutdown, destructors nor exit handlers run. Everything that must
// persist is saved before quit is asked for. In a plug-in session the message loop stops as usual and the
// application shuts down normally.
namespace ApplicationQuit
{
    // Called from any thread; from another thread the quit is posted to the message thread first.
    // Outside a session this does not return when called on the message thread.
    void quit();

    // A hook that runs, on the message thread, before the process ends outside a session; hooks run in the
    // order added. Returns an id for removeBeforeExitHook.
    int addBeforeExitHook (std::function<void()> hook);
    void removeBeforeExitHook (int id);

    // Runs the hooks as quit does (tests).
    void runBeforeExitHooks();
}
