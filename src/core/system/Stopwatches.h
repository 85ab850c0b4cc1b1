#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Two process-wide stopwatches that write render timings to the developer log. Stopwatch 1 times effect
// renders, stopwatch 2 the render requests. Plain globals: each stopwatch is used from one thread at a time.
namespace Stopwatches
{
    /** Starts the stopwatch (1 or 2) at the current wall-clock time in milliseconds. */
    void startTiming (int stopwatch = 1);

    /** Logs "Total: <seconds since the start> <text>"; the start stays, so a second log measures from it too. */
    void stopTimingAndLog (const juce::String& text, int stopwatch = 1);

    /** The wall clock in milliseconds the stopwatches read; nullptr restores the system's (tests). */
    void setClock (std::function<juce::int64()> clock);
}
