#pragma once

#include <juce_core/juce_core.h>

// Files the system hands to the application at once (named on the command line, or sent to a running
// instance). The application object implements both operations; anotherInstanceStarted is the framework's.
class OpenedFilesReceiver
{
public:
    virtual ~OpenedFilesReceiver() = default;

    // Two or more files, in the order received; names with a space arrive in double quotes.
    virtual void multipleFilesOpened (const juce::StringArray& paths) = 0;

    // The names joined by single spaces.
    virtual void anotherInstanceStarted (const juce::String& commandLine) = 0;
};

namespace OpenedFiles
{
    // A name containing a space in double quotes, others as they are.
    juce::String quoteIfNeeded (const juce::String& name);

    // With two or more names, multipleFilesOpened with all of them first; then, with one or more,
    // anotherInstanceStarted with all of them joined by spaces. No names: nothing.
    void handOver (const juce::StringArray& names, OpenedFilesReceiver& receiver);
}
