/*
 * Builds one line per message, writes it to standard error and passes it to the installed sink,
 * all under one mutex, so lines from several threads do not mix.
 */
#include "core/system/DevLog.h"

#include <cstdio>
#include <mutex>

namespace
{
    std::mutex& logMutex()
    {
        static std::mutex m;
        return m;
    }

    DevLog::Sink& currentSink()
    {
        static DevLog::Sink sink;
        return sink;
    }
}

void DevLog::write (const juce::String& area, const juce::String& message)
{
    const auto line = "[" + area + "] " + message;
    std::lock_guard<std::mutex> lock (logMutex());
    std::fprintf (stderr, "%s\n", line.toRawUTF8());
    std::fflush (stderr);
    // The sink runs with the mutex held, so it must not call write or setSink itself.
    if (auto& sink = currentSink())
        sink (line);
}

void DevLog::setSink (Sink sink)
{
    std::lock_guard<std::mutex> lock (logMutex());
    currentSink() = std::move (sink);
}
