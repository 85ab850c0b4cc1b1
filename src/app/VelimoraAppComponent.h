#pragma once

#include "app/GenericAppComponentLayers.h"

// The product's main component: its names, its version of the built-in presets and its feature answers.
class VelimoraAppComponent : public GenericAppComponentLayers
{
public:
    VelimoraAppComponent() = default;

    juce::String getAppFolderName() const override { return "Tolv Velimora Studio"; }
    juce::String getResourcePackName() const override { return "VelimoraStudio"; }
    juce::String getBundleIdentifier() const override { return "com.tolvane.velimorastudio"; }
    juce::String getProjectExtension() const override { return "tvpp"; }
    juce::String getRandomizeButtonText() const override { return "Randomize Painting"; }
    juce::StringArray getCategoryNames() const override;
    int getPresetRefreshVersion() const override { return 66816; }
    int getMaxLayerCount() const override { return 10; }
    juce::Rectangle<int> getWorkingImageBounds() const override { return { 0, 0, 2500, 2500 }; }

    bool usesLayerStack() const override { return true; }
    bool shouldDetectHost() const override { return true; }
    bool showsRandomizeButton() const override { return true; }
    bool offersRandomizeHints() const override { return true; }
    bool randomizesLoadedPreset() const override { return true; }
    bool canSaveLayersAsDefaults() const override { return true; }
    bool offersPresetFolderCommand() const override { return true; }
    bool offersProductTips() const override { return true; }
    bool offersPluginInstaller() const override { return true; }
    bool usesPresetCategories() const override { return true; }
    bool clearsActiveToolWithLayerUI() const override { return true; }
    bool usesBoxAverageForWorkingImage() const override { return true; }

    void showProductTips() override { scheduleFirstRunTour (true); }

    JUCE_DECLARE_NON_COPYABLE (VelimoraAppComponent)
};
