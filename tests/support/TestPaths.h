#pragma once

#include <juce_core/juce_core.h>

namespace TestPaths
{
    // A photo of the shared fixtures (../shared/fixtures/photos beside the project root).
    juce::File fixturePhoto (const juce::String& name);

    // build/test-output/<name>: pictures that tests write for a reviewer; the folder is created.
    juce::File testOutput (const juce::String& name);

    juce::File projectRoot();

    // The build folder (generated assets, test output).
    juce::File buildFolder();
}

// Points HOME and the XDG folders at a fresh temporary folder for the lifetime of the object.
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome();
    ~ScopedTemporaryHome();
    juce::File getFolder() const { return folder.getFile(); }

private:
    juce::TemporaryFile folder;
    juce::StringPairArray saved;
};
