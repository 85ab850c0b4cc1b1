#pragma once

#include "widgets/activity/ThreadedActivityWindow.h"

class GenericAppComponentLayers;

/**
    Writes a preset on a worker thread behind the modal "Saving Preset..." panel. The folder is chosen on
    the message thread before the worker starts; the worker writes only its two result fields, which
    the message thread reads after runThread.
*/
class SavePresetActivityWindow : public ThreadedActivityWindow
{
public:
    /** Shows the window modally at once (see ThreadedActivityWindow). */
    SavePresetActivityWindow (GenericAppComponentLayers* main, const juce::String& name, bool isLayerPreset,
                              const juce::File& folder);
    ~SavePresetActivityWindow() override;

    void run() override;

    bool hasSucceeded() const noexcept { return succeeded; }
    const juce::String& getError() const noexcept { return error; }

    static constexpr int stopTimeOutMs = 10000;
    static constexpr int priority = 5;

private:
    GenericAppComponentLayers* main;
    bool isLayerPreset;
    juce::String presetName;
    juce::File folder;
    bool succeeded = false;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (SavePresetActivityWindow)
};
