#pragma once

#include <juce_core/juce_core.h>

// What the style browser reads of the preset folders.
namespace PresetFolders
{
    /** The entries of a folder matching the pattern (files or folders as the framework's flags say),
        hidden ones and names starting with "." left out, unsorted; none for a missing folder. */
    juce::Array<juce::File> visibleEntries (const juce::File& folder, const juce::String& pattern, int whatToLookFor);
}
