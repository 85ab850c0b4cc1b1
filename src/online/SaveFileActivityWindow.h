#pragma once

#include "widgets/activity/ThreadedActivityWindow.h"

class SxImageRgbaBytes;

// Writes the Send To picture on a worker behind the "Saving..." panel.
class SaveFileActivityWindow : public ThreadedActivityWindow
{
public:
    SaveFileActivityWindow (const SxImageRgbaBytes& render, const juce::File& folder, const juce::String& baseName);
    void run() override;

    juce::File writtenFile;  // none on failure
    juce::String error;

private:
    const SxImageRgbaBytes& render;
    juce::File folder;
    juce::String baseName;
};
