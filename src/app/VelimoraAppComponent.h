#pragma once

#include "app/GenericAppComponentLayers.h"
#include "auto/AutomaticMasks.h"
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
    bool offersProjectsPresetCategory() const override { return true; }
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
    /** Timers 91001 to 91003: the painting actions; 91004: the job watch; other ids: the generic handler. */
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

    //==========================================================================================
    // The painting actions and the automatic masks (recipes/VelimoraAppComponentRecipes.cpp).

    static constexpr int randomizeTimer = 91001;      // "Randomize Painting"
    static constexpr int savedSeedMixTimer = 91002;   // recipe mix with the saved stroke seeds
    static constexpr int freshSeedMixTimer = 91003;   // recipe mix with fresh stroke seeds
    static constexpr int paintingActionDelayMs = 50;  // the overlay is drawn before the work starts

    /** Stops a pending fresh-seed mix; applying a host result: randomizePainting now; else "Rendering..."
        and timer 91001. */
    void randomize() override;
    /** With a photo and a stack: the other actions stopped, "Rendering recipe..." and timer 91002. */
    void rerenderPaintingRecipe() override;
    /** With a photo and a stack: the other actions stopped, "Creating new painting..." and timer 91003. */
    void newPaintingFromRecipe() override;
    /** When some layer's automatic mask is stale: the overlay removed and the masks made again in a
        "Rendering..." activity window; the caller continues once it has closed. */
    void regeneratePaintingRecipe() override;
    /** regeneratePaintingRecipe, unless a host result is being applied. */
    void regenerateRecipeIfIdle() override;
    /** Timers 91001 to 91003: stopped, then their action; false for other ids. */
    bool handlePaintingTimer (int timerId);
    /** The painting "Randomize Painting" makes; the generic randomize until it has its own. */
    virtual void randomizePainting();
    /** A recipe mix with fresh or saved stroke seeds; nothing until the recipes exist. */
    virtual void mixPaintingRecipes (bool freshSeeds);
    /** The window that regeneratePaintingRecipe runs. */
    virtual void runRecipeRegenWindow();
    /** The host's recorded settings are being replayed onto the document. */
    virtual bool isApplyingHostResult() const { return recordedActionLength > 0; }
    /** The photo (working size, else the loaded one), the stack and the subject verdict. */
    AutoMaskSource getAutoMaskSource();
    bool canMixRecipes();
    /** How many regeneration windows have run (the component map shows it to window tests). */
    int recipeRegenerations = 0;

    bool started = false;
    bool tourRequested = false;
    int paintingStyle = 0;   // 0 .. 6, for the next "Randomize Painting"
    int photoStyle = 0;      // 0 .. 5, the subject kind the next "Randomize Painting" follows
    PhotoSubjectResult photoSubject;
    juce::Random recipeRandom;
    int lastRecipeIndex[2] = { -1, -1 };

    JUCE_DECLARE_NON_COPYABLE (VelimoraAppComponent)
};
