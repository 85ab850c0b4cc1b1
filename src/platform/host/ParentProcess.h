#pragma once

#include <juce_core/juce_core.h>

// What the application learns about the process that started it and about other running processes,
// from /proc. Texts read there come from other processes and are reduced to printable ASCII.
namespace ParentProcess
{
    // The parent's identifier: the file name of its executable, else of the first word of its command
    // line, else its short name; empty when none can be read.
    juce::String getParentIdentifier();

    // The same for any process below a /proc-like root (tests pass a folder of their own).
    juce::String readProcessIdentifier (const juce::File& procRoot, int processId);

    // Whether an application with the bundle identifier runs. Linux has no bundle identifiers: false.
    bool isApplicationRunning (const juce::String& bundleIdentifier);

    // At most maxBytes bytes, printable ASCII kept, everything from the first NUL or line end dropped.
    juce::String readPrintableText (const juce::File& file, int maxBytes = 4096);

    // The same for bytes in memory.
    juce::String printableText (const char* bytes, size_t length);
}
