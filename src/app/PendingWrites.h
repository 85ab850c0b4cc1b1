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

    // Adds the wait to the quit's before-exit hooks, once per process.
    void installQuitWait();
}
