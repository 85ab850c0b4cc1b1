/*
 * Keeps two start times and logs the seconds elapsed since one of them, read from a clock that
 * tests can replace. Start a stopwatch before logging it, or the time counts from the clock's
 * zero.
 */
#include "core/system/Stopwatches.h"

#include "core/system/DevLog.h"

#include <cstdio>

namespace
{
    juce::int64 startTimes[2] = { 0, 0 };

    std::function<juce::int64()>& clockFunction()
    {
        static std::function<juce::int64()> clock;
        return clock;
    }

    juce::int64 now()
    {
        auto& clock = clockFunction();
        return clock ? clock() : juce::Time::currentTimeMillis();
    }

    juce::int64& startOf (int stopwatch)
    {
        // Any number other than 2 uses the first slot, so the index stays in range.
        return startTimes[stopwatch == 2 ? 1 : 0];
    }
}

void Stopwatches::startTiming (int stopwatch)
{
    startOf (stopwatch) = now();
}

void Stopwatches::stopTimingAndLog (const juce::String& text, int stopwatch)
{
    // A difference of 1500 ms is logged as 1.500000.
    const double seconds = (double) (now() - startOf (stopwatch)) / 1000.0;
    char number[64];
    std::snprintf (number, sizeof (number), "%f", seconds);
    DevLog::write ("Timing", juce::String ("Total: ") + juce::String (number) + " " + text);
}

void Stopwatches::setClock (std::function<juce::int64()> clock)
{
    clockFunction() = std::move (clock);
}
