#pragma once

#include <juce_core/juce_core.h>

// A fresh temporary folder for one test's files, deleted with everything in it at the end of the scope.
class ScratchFolder
{
public:
    ScratchFolder() { folder.getFile().createDirectory(); }
    ~ScratchFolder() { folder.getFile().deleteRecursively(); }

    juce::File getFolder() const { return folder.getFile(); }
    // A file of that name inside the folder.
    juce::File operator[] (const juce::String& name) const { return folder.getFile().getChildFile (name); }

private:
    juce::TemporaryFile folder;
};
