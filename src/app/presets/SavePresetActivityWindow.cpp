/*
 * Runs the main component's preset writer on the window's thread and keeps its success flag and
 * error text for the caller.
 */
#include "app/presets/SavePresetActivityWindow.h"

#include "app/GenericAppComponentLayers.h"

SavePresetActivityWindow::SavePresetActivityWindow (GenericAppComponentLayers* mainComponent, const juce::String& name,
                                                    bool layerPreset, const juce::File& presetFolder)
    : ThreadedActivityWindow ("Saving Preset...", stopTimeOutMs), main (mainComponent), isLayerPreset (layerPreset),
      presetName (name), folder (presetFolder)
{
}

SavePresetActivityWindow::~SavePresetActivityWindow()
{
    // Stopped here rather than in the base class, because run uses members of this class that are
    // destroyed first.
    stopThread (stopTimeOutMs);
}

void SavePresetActivityWindow::run()
{
    if (main != nullptr)
        succeeded = main->writePresetInto (folder, presetName, isLayerPreset, error);
}
