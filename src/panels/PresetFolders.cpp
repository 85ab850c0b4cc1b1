/*
 * Reads a single folder level, without descending into subfolders, and leaves the sorting of the
 * entries it keeps to the caller.
 */
#include "panels/PresetFolders.h"

juce::Array<juce::File> PresetFolders::visibleEntries (const juce::File& folder, const juce::String& pattern, int whatToLookFor)
{
    juce::Array<juce::File> found;
    if (! folder.isDirectory())
        return found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, pattern, whatToLookFor))
        if (! entry.isHidden() && ! entry.getFile().getFileName().startsWithChar ('.'))
            found.add (entry.getFile());
    return found;
}
