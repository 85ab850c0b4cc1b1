#pragma once

#include <juce_core/juce_core.h>

// The developer log: one line per message on standard error, prefixed with the area that wrote it.
// Every diagnostic of the system goes through here, so tests can capture it.
namespace DevLog
{
    void write (const juce::String& area, const juce::String& message);

    // Receives every line while installed (tests); nullptr restores standard error only.
    using Sink = std::function<void (const juce::String& line)>;
    void setSink (Sink sink);
}
