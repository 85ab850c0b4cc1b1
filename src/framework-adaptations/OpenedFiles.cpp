/*
 * Passes a batch of file names to the receiver, quoting those with spaces.
 */
#include "framework-adaptations/OpenedFiles.h"

juce::String OpenedFiles::quoteIfNeeded (const juce::String& name)
{
    return name.containsChar (' ') ? name.quoted() : name;
}

void OpenedFiles::handOver (const juce::StringArray& names, OpenedFilesReceiver& receiver)
{
    juce::StringArray quoted;
    for (const auto& name : names)
        quoted.add (quoteIfNeeded (name));

    if (quoted.size() >= 2)
        receiver.multipleFilesOpened (quoted);
    // Quoting keeps names apart in the joined line: a.png and my b.png become a.png "my b.png".
    if (! quoted.isEmpty())
        receiver.anotherInstanceStarted (quoted.joinIntoString (" "));
}
