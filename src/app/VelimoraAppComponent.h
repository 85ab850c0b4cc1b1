#pragma once

#include "app/GenericAppComponentLayers.h"
#include "auto/AutomaticMasks.h"
#include "auto/PhotoSubjectResult.h"
#include "widgets/controls/SxComboBoxCallback.h"

class RandomizeStyleMenu;

// The product's main component: its names, its version of the built-in presets and its feature answers.
class VelimoraAppComponent : public GenericAppComponentLayers,
                             public SxComboBoxCallback
{
public:
    VelimoraAppComponent();
    ~VelimoraAppComponent() override;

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
    /** The GIMP filter's installer (plugininstall/PluginInstaller.h). */
    void openPluginInstaller() override;
    /** Empty: the painting is handed back over the whole filter rectangle. */
    void applyHostSelectionMask (SxImageRgbaBytes*, SxImageRgbaBytes*, SxImageAlphaByte*) override {}

    //==========================================================================================
    // The style menus of the top bar (window/VelimoraAppComponentStyleMenus.cpp): "Photo Style" and
    // "Painting Style" steer the next Randomize Painting; the top bar's icons move into 32 x 30 slots.

    /** The generic build, then the menus and the top bar's new places. */
    void buildUserInterface() override;
    /** The layered frame's tooltips, then the tool bar content under the top bar. */
    void updateTooltips() override;
    /** The menus follow: enabled with the controls while a working photo exists. */
    void enableDocumentControls() override;
    void disableDocumentControls() override;
    /** A style menu changed: photoStyle or paintingStyle follows (nothing is repainted). */
    void comboBoxChanged (juce::ComboBox* box) override;
    /** The menus show photoStyle and paintingStyle. */
    void showStylesInMenus();
    RandomizeStyleMenu* getPhotoStyleMenu() const noexcept { return photoStyleMenu.get(); }
    RandomizeStyleMenu* getPaintingStyleMenu() const noexcept { return paintingStyleMenu.get(); }

    //==========================================================================================
    // The first-run tour (window/VelimoraAppComponentTour.cpp): speech bubbles over the main controls,
    // the load-photo tour before a photo is open, the painting tour after. Never in a host mode or a
    // plug-in job.

    /** The generic body, then the tour is scheduled. */
    void documentDidLoad() override;
    /** Timer 91005 (every 500 ms) until the tour can show; requested shows it even when seen. */
    void scheduleFirstRunTour (bool requested) override;
    /** Builds and starts the current tour (timer 91005 runs it once the window is free). */
    virtual void showFirstRunTour();
    /** Whether the tour may show now: started, no render running, nothing modal. */
    bool tourCanShowNow() const;
    /** The bubbles' texts as shown: numbered with a footer in the painting tour, the load footer else. */
    static juce::StringArray formatTourTexts (const juce::StringArray& texts, bool paintingTour);
    static constexpr int tourTimer = 91005;
    static constexpr const char* loadPhotoTour = "VELIMORA_STUDIO_LOAD_PHOTO_1";
    static constexpr const char* paintingTour = "VELIMORA_STUDIO_PAINTING_TOUR_1";
    juce::Component* getRunningTour() const noexcept { return runningTour.getComponent(); }

    //==========================================================================================
    // The plug-in job (pluginjob/VelimoraAppComponentPluginJob.cpp).

    /** The process claimed a plug-in job. */
    bool isPluginJobActive() const override;
    /** With a job: host kind 2 and the job's files as the exchange paths. */
    bool usePluginJobFiles() override;
    /** With a job: the result ("output.partial", committed as "output.dat"); quits once committed, else
        an alert and the user may apply again. False without a job. */
    bool writePluginJobResult() override;
    /** In a job "error" is reported first. */
    [[noreturn]] void endMissingExchange() override;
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
    /** The masked layers' selective-mask wizard and the layer rows' source wizard. */
    bool openSelectiveMaskWizard (SelectiveMaskDelegate& delegate, juce::Component* page, const SxImageRgbaBytes* photo,
                                  const SelectMaskData& mask, const SelectMaskRecipe& recipe) override;
    bool hasSourceWizard() const override { return true; }
    bool openSourceWizard (SelectSourceDelegate& delegate) override;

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
    /** Randomize Painting: a new painting for the photo and the two style menus replaces the stack as one
        undo step; without a photo or a stack only the overlay goes. Waits for a running render. */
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
    /** How many recipe mixes have replaced the painting (the component map shows it to window tests). */
    int recipeMixes = 0;
    /** The last status a recipe mix showed (the component map shows it to window tests). */
    juce::String lastMixStatus;
    /** How many paintings Randomize Painting has made (the component map shows it to window tests). */
    int randomPaintings = 0;

    bool started = false;
    bool tourRequested = false;
    int paintingStyle = 0;   // 0 .. 6, for the next "Randomize Painting"
    int photoStyle = 0;      // 0 .. 5, the subject kind the next "Randomize Painting" follows
    PhotoSubjectResult photoSubject;
    juce::Random recipeRandom;
    int lastVariationIndex = -1;     // the last fresh-seed mix's combination
    int lastCombinationIndex = -1;   // the last saved-seed mix's combination

private:
    std::unique_ptr<RandomizeStyleMenu> photoStyleMenu, paintingStyleMenu;
    juce::Component::SafePointer<juce::Component> runningTour;

    JUCE_DECLARE_NON_COPYABLE (VelimoraAppComponent)
};
