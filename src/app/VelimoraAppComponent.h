#pragma once

#include "app/GenericAppComponentLayers.h"
#include "auto/PhotoSubjectResult.h"

// The product's main component: its names, its version of the built-in presets and its feature answers.
class VelimoraAppComponent : public GenericAppComponentLayers
{
public:
    VelimoraAppComponent() = default;

    juce::String getAppFolderName() const override { return "Tolv Velimora Studio"; }
    juce::String getResourcePackName() const override { return "VelimoraStudio"; }
    /** The compiled-in application id, which a plug-in job's "targetBundle" must equal. */
    juce::String getBundleIdentifier() const override;
    juce::String getProjectExtension() const override { return "tvpp"; }
    juce::String getRandomizeButtonText() const override { return "Randomize Painting"; }
    juce::StringArray getCategoryNames() const override;
    /** Creates the style category folders and installs every ".pre" item of the pack's group of each
        category that is missing or empty there (never "User Presets"); rebuilds the style browser's
        panel when something changed. Failures are logged, nothing is shown. */
    void rebuildBuiltInPresets (bool versionChanged) override;
    /** <support folder>/EffectPresets */
    juce::File getBuiltInPresetRoot() const;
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

    //==========================================================================================
    // The plug-in job (pluginjob/VelimoraAppComponentPluginJob.cpp).

    /** The process claimed a plug-in job. */
    bool isPluginJobActive() const override;
    /** With a job: host kind 2 and the job's files as the exchange paths. */
    bool usePluginJobFiles() override;
    /** With a job, the watch (timer 91004, every 500 ms) starts instead of the first-run tour. */
    void appHasStarted() override;
    /** Timer 91004: the job watch; every other id goes to the generic handler. */
    void timerCallback (int timerId) override;

    static constexpr int jobWatchTimer = 91004;

    //==========================================================================================
    // Layer kinds and the catalogue (catalogue/VelimoraAppComponentCatalogue.cpp).

    /** Registers the prototypes of the layer kinds in table order and builds the catalogue "Auto Paint"
        with its sub-categories "Velimora Pro" and "Impasto"; kinds not built yet are skipped. */
    void registerLayerPrototypes() override;

    //==========================================================================================
    // Photo analysis and the default layer (photos/VelimoraAppComponentAnalysis.cpp).

    /** The photo analysis, then the generic body. */
    void applyStartupLayerSettings (bool isReset) override;
    /** The photo analysis after a project's photo was loaded. */
    void projectImageLoaded() override;
    /** One canvas layer, selected; every layer re-renders. */
    void addDefaultLayer() override;
    /** The subject verdict (reset: a new photo resets both styles) and the three photo fields. */
    void analysePhoto (bool reset);
    /** The subject of the full-size photo's pixels; detectPhotoSubject unless a test answers. */
    virtual PhotoSubjectResult detectSubject (const SxImageRgbaBytes& photo);

    bool started = false;
    bool tourRequested = false;
    int paintingStyle = 0;   // 0 .. 6, for the next "Randomize Painting"
    int photoStyle = 0;      // 0 .. 5, the subject kind the next "Randomize Painting" follows
    PhotoSubjectResult photoSubject;
    juce::Random recipeRandom;
    int lastRecipeIndex[2] = { -1, -1 };

    JUCE_DECLARE_NON_COPYABLE (VelimoraAppComponent)
};
