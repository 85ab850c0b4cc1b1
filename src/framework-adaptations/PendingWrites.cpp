/*
 * Counts background writes under one mutex and lets a thread sleep until the count is back at
 * zero. begin and end move the count, end wakes the waiters, and each waiter tests the count again
 * under the mutex.
 */
#include "framework-adaptations/PendingWrites.h"

#include "framework-adaptations/ApplicationQuit.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
    std::mutex writesMutex;
    std::condition_variable writesDone;
    int pendingWrites = 0;
}

void PendingWrites::begin()
{
    std::lock_guard<std::mutex> lock (writesMutex);
    ++pendingWrites;
}

void PendingWrites::end()
{
    {
        std::lock_guard<std::mutex> lock (writesMutex);
        if (pendingWrites > 0)
            --pendingWrites;
    }
    writesDone.notify_all();
}

int PendingWrites::count()
{
    std::lock_guard<std::mutex> lock (writesMutex);
    return pendingWrites;
}

bool PendingWrites::waitForAll (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (writesMutex);
    if (timeoutMs < 0)
    {
        writesDone.wait (lock, [] { return pendingWrites == 0; });
        return true;
    }
    // wait_for returns the last result of the test, so a timeout of 0 just asks whether the count
    // is zero now.
    return writesDone.wait_for (lock, std::chrono::milliseconds (timeoutMs), [] { return pendingWrites == 0; });
}

void PendingWrites::installQuitWait()
{
    // A function-local static is initialised once, so later calls add no second hook.
    static const int id = ApplicationQuit::addBeforeExitHook ([] { waitForAll(); });
    (void) id;
}
