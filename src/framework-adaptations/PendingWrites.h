#pragma once

// Image writes running in the background. The application's quit waits until none is pending, so a
// save followed at once by Quit still leaves a complete file.
namespace PendingWrites
{
    void begin();
    void end();
    int count();

    // True when no write is pending any more; timeoutMs < 0 waits without limit.
    bool waitForAll (int timeoutMs = -1);

    // begin() for the lifetime of the object, end() when it goes.
    struct Scope
    {
        Scope() { begin(); }
        ~Scope() { end(); }
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };

    // Adds the wait to the quit's before-exit hooks, once per process.
    void installQuitWait();
}
