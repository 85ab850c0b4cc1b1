#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include "core/services/AppServices.h"

#include <memory>
#include <vector>

class GenericAppDocument;
class LayerManager;
class SxColorComponent;
class SxMainTabController;
class Layer;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxPropertySet;
class SxTool;
class UpdateChecker;
struct SxBox;

// The application's main component: a component with hooks that the product's main component answers.
// It starts as this small base class; the application frame derives from it. The floors below reach it
// only through AppServices, which it implements and installs with setMainAppComponent. Tests subclass it
// to inject what they need (for example a resource pack stream) or to count hook calls.
class GenericAppComponent : public juce::Component,
                            public juce::MultiTimer,
                            public juce::Button::Listener,
                            public juce::FileDragAndDropTarget,
                            public juce::MenuBarModel,
                            public juce::ApplicationCommandTarget,
                            public AppServices
{
public:
    GenericAppComponent();
    ~GenericAppComponent() override;

    // The application's folder and settings name; the generic frame answers "Lumendrix".
    juce::String getAppFolderName() const override;

    // Base name of the resource pack file ("<name>.bin"); the generic frame answers getAppFolderName().
    juce::String getResourcePackName() const override;

    // A stream to read the resource pack from instead of the installed file, owned by the caller, or
    // nullptr (the application's own components always answer nullptr).
    std::unique_ptr<juce::InputStream> createResourcePackStream() const override;

    /** Puts a kit panel into the modal state without taking the keyboard focus (it is not deleted when
        dismissed). Kind 1 (entry dialogs, alerts) lets the alert sound play while the panel is up,
        kind 0 (call-outs, popovers) keeps it silent. Then the frame's modalPanelShown hook runs. */
    void showModalPanel (juce::Component* panel, int kind) override;

    /** Takes a panel (or nothing, for nullptr) out of the modal state. While another component is still
        modal the kind becomes 0 and the alert sound stays off; otherwise the alert sound is allowed again
        and the frame's lastModalPanelDismissed hook restores the normal view. */
    void dismissModalPanel (juce::Component* panel) override;

    /** The main component's button hook, called directly by kit controls with the control. */
    void buttonClicked (juce::Button* button) override;

    /** The kind given to the latest showModalPanel while a panel is up, 0 otherwise. */
    int getModalPanelKind() const noexcept override { return modalPanelKind; }

    /** The document view the kit's panels compare modal event targets with; none until the frame (or a
        test) installs one. Not owned. */
    GenericAppDocument* getDocumentView() const noexcept { return documentView; }
    void setDocumentView (GenericAppDocument* view) noexcept { documentView = view; }

    // Read by the main look-and-feel: the alert sound plays only while this is true.
    bool alertSoundAllowed = false;

    // Set when a quit request begins; while set a call-out does not close on a click outside.
    juce::uint8 quitInProgress = 0;

    //==========================================================================================
    // Layer and stack hooks.

    /** Makes the tool the document view's active tool (nullptr clears it). The generic frame only
        records it; the application frame also deactivates the previous tool and activates this one. */
    void setActiveTool (SxTool* tool) override;
    SxTool* getActiveTool() const noexcept override { return activeTool; }
    /** The tool the view returns to after mask editing (Layer::getDefaultTool). */
    SxTool* getDefaultTool() const noexcept override { return defaultTool; }
    void setDefaultTool (SxTool* tool) noexcept { defaultTool = tool; }
    /** The document view's own tool pointer. */
    SxTool* getDocumentViewTool() const noexcept override { return viewTool; }
    /** Forgets the active tool and the view's tool without calling anything on them (the tool is
        about to be deleted). */
    void clearActiveTool() noexcept override;

    /** Whether closing a layer's panels deactivates that layer's active tool; false here. */
    bool clearsActiveToolWithLayerUI() const override;
    /** Renders the stack at once for the rectangle and shows it; nothing in the generic frame. */
    void renderPreviewNow (const SxBox& rectangle, bool flag) override;
    /** Most layers above the photo layer; -1 means no limit. 10 here. */
    int getMaxLayerCount() const override;
    /** The flag handed to stackNeedsRender after an undo snapshot reloaded one layer; true. */
    bool layerStackLoadedFlag() const override;

    //==========================================================================================
    // The application frame: start-up, settings, host kind, controls, overlay, deferred actions,
    // commands and menus. Hooks with an empty or neutral body here are answered by the product's
    // main component or by the parts of the frame that own them.

    /** Update feed, host detection, both settings files, the layer model, the document view, the
        colour history, the version bookkeeping, the built-in presets and the exchange paths. Called once
        by the main window. */
    virtual void startUpSupport();

    /** The command line the host detection reads and trims (the application hands its own over). */
    virtual juce::String getLaunchCommandLine() const;
    virtual void setLaunchCommandLine (const juce::String& commandLine);

    /** The main settings file ("<folder>.plist", XML) and the default-layer-settings file
        ("<folder>_DefaultLayerSettings.plist", binary), both in the application data folder; nullptr
        before startUpSupport. */
    juce::PropertiesFile* getSettingsFile() const noexcept override { return settingsFile.get(); }
    /** Installs a settings file in place of the start-up one (tests). */
    void setSettingsFile (std::unique_ptr<juce::PropertiesFile> file) { settingsFile = std::move (file); }
    juce::PropertiesFile* getDefaultLayerSettingsFile() const noexcept { return defaultLayerSettingsFile.get(); }
    /** The folder both settings files lie in: the user data root + getAppFolderName(). */
    juce::File getSupportFolder() const;

    /** The menu and key commands; created, with every command registered, on the first call. */
    juce::ApplicationCommandManager* getCommandManager();

    // Host kind: 0 standalone, 2 Photoshop family or plug-in job, 4 Lightroom, 8 Photos, 10 and 11 Affinity.
    int hostKind = 0;
    /** Kind 1: any host; kind 7: the reserved group 5 to 7; otherwise the stored kind equals it. */
    bool isHostMode (int kind) const override;
    bool isAnyHostMode() const { return isHostMode (1); }

    bool updatesEnabled = false;
    int lastVersionNumber = 0;
    int currentVersionNumber = 0;
    bool controlsEnabled = false;
    bool renderInProgressFlag = false;
    bool quietNextRender = false;
    std::string imageExchangePath = ".\\.TolvImg.dat";
    std::string flagExchangePath = ".\\.TolvFlag.dat";
    std::string doneExchangePath = ".\\.TolvData.dat";
    std::string actionExchangePath = ".\\.TolvActionData.dat";

    static constexpr int runningVersionNumber = 65540;  // 1.0.4

    // Answers that name the product.
    virtual int getPresetRefreshVersion() const { return -1; }
    virtual int getResetBelowVersion() const { return -1; }
    virtual juce::String getBundleIdentifier() const { return "com.tolvane.lumendrix"; }
    virtual juce::String getProjectExtension() const { return "tlp"; }
    virtual juce::String getRandomizeButtonText() const { return {}; }
    virtual juce::StringArray getCategoryNames() const { return {}; }
    virtual juce::String getCompanyName() const { return "Tolvane"; }
    /** The bounds photos are fitted into for editing, inclusive: (0, 0) to (1300, 1300). */
    juce::Rectangle<int> getWorkingImageBounds() const override { return { 0, 0, 1300, 1300 }; }

    // Feature switches.
    virtual bool adjustPanelUsesFullHeight() const { return false; }
    virtual bool shouldDetectHost() const { return false; }
    virtual bool usePluginJobFiles() { return false; }
    virtual bool isPluginJobActive() const { return false; }
    virtual bool writePluginJobResult() { return false; }
    virtual bool usesLayerStack() const { return false; }
    virtual bool randomizesLoadedPreset() const { return false; }
    virtual bool canSaveLayersAsDefaults() const { return false; }
    virtual bool offersProjectCommands() const { return false; }
    virtual bool offersNewProjectCommand() const { return false; }
    virtual bool offersPresetFolderCommand() const { return false; }
    virtual bool offersProductTips() const { return false; }
    virtual bool offersPluginInstaller() const { return false; }
    virtual bool offersRandomizeHints() const { return false; }
    virtual bool showsRandomizeButton() const { return false; }
    virtual bool usesPresetCategories() const { return false; }
    /** The style browser offers a "Projects" folder where projects are saved and opened. */
    virtual bool offersProjectsPresetCategory() const { return false; }
    virtual bool usesExpandableStyleBrowser() const { return false; }
    virtual bool showsCropButton() const { return true; }
    virtual bool showsOriginalButton() const { return true; }
    virtual bool drawsDocumentBackdrop() const { return true; }
    virtual bool compressesPresets() const { return false; }
    virtual bool rendersPresetPreviews() const { return false; }
    virtual bool usesBoxAverageForWorkingImage() const { return false; }
    virtual bool softensWorkingImage() const { return false; }
    virtual bool limitsOpenedImageSize() const { return false; }
    virtual bool offersManualRendering() const { return false; }
    virtual bool rendersFullStackForSave() const { return true; }
    virtual bool offersFirstRunTourCommand() const { return false; }
    virtual bool showsRecipeButtons() const { return false; }

    // Start-up and life-cycle hooks.
    virtual void applicationResumed() {}
    virtual void appHasStarted() {}
    virtual void registerLayerPrototypes() {}
    virtual void rebuildBuiltInPresets (bool versionChanged) { (void) versionChanged; }
    virtual void clearSupportFolder();
    virtual void chooseExchangeFolder() {}
    virtual void openExchangeFolder() {}
    virtual void reloadExchangeImage() {}
    /** True when the quit may go on (no host exchange waits for an answer). */
    virtual bool confirmQuitInHostMode() { return true; }
    virtual void buildUserInterface() {}
    virtual void updateTooltips() {}
    virtual void stopPreviewThread() {}
    virtual void startPreviewThread() {}

    // The activity overlay over the document view; the application's main component draws it.
    virtual void showActivityOverlay (const juce::String& message, bool busy, bool show);
    void hideActivityOverlay() override {}

    // Document controls and documents.
    virtual void enableDocumentControls();
    virtual void disableDocumentControls();
    virtual void documentDidLoad();
    /** Whether the working photo exists; the photo Parts answer. */
    virtual bool hasWorkingImage() const { return false; }
    virtual bool renderInProgress() const { return renderInProgressFlag; }
    /** False once after quietNextRender was set (clearing it), true otherwise. */
    virtual bool shouldShowRenderOverlay();
    virtual void openImage (const juce::File& file, bool flag) { (void) file; (void) flag; }
    virtual void openProjectWithPrompt (const juce::File& file) { (void) file; }
    virtual bool openPhotosDocuments (const juce::StringArray& files) { (void) files; return false; }
    /** Asks for a photo (chooseImageToOpen) and opens an existing regular file; "ImagePath" is written
        only for a chosen file when the image location is used. */
    virtual void openImageChooser();
    /** The image chooser: the chosen file, or none when cancelled. Tests answer without a user. */
    virtual juce::File chooseImageToOpen();
    virtual void repaintDocument();

    // Actions of the commands and buttons.
    virtual void showOpenProjectDialog() {}
    virtual void showSavePresetDialog() {}
    virtual void saveOrApplyImage() {}
    virtual void saveProject() {}
    virtual void startNewProject() {}
    virtual void showPreferences() {}
    virtual void printImage() {}
    virtual void undo() {}
    virtual void redo() {}
    virtual void selectAllInTool();
    // The document view's zoom steps, fit (not animated) and actual size.
    virtual void zoomIn();
    virtual void zoomOut();
    virtual void fitInWindow();
    virtual void showActualSize();
    virtual void showAboutBox() {}
    virtual void openProductInfoPage() {}
    virtual void showProductTips() {}
    virtual void scheduleFirstRunTour (bool requested) { (void) requested; }
    virtual void openProductsPage() {}
    virtual void checkForUpdates();
    virtual void revealPresetFolder() {}
    virtual void openPluginInstaller() {}
    virtual void saveLayersAsDefaults() {}
    virtual void resetDefaultSettings();
    virtual void randomize() {}
    virtual void showUnpaintedPhoto (bool show) { (void) show; }
    virtual void startRandomizeHints() {}
    virtual void stopRandomizeHints() {}
    virtual void openUrl (const juce::String& address);
    virtual void clickButton (juce::Button* button) { buttonClicked (button); }

    // Presets, layers and the style browser; the preset, catalogue and panel Parts answer.
    /** Remembers the file, shows "Loading Preset" and loads it 100 ms later (timer 300). */
    virtual void loadPresetFile (const juce::File& file);
    juce::File getPendingPresetFile() const { return pendingPresetFile; }
    /** Stops the preview thread; previews restart 1000 ms later (timer 3005). */
    virtual void restartPresetPreviews();
    /** Stops the preview thread; previews restart 500 ms later (timer 3005). */
    virtual void presetFolderChanged();
    void regeneratePaintingRecipe() override {}
    virtual void regenerateRecipeIfIdle() {}
    virtual void addLayerFromStyleBrowser (int index) { (void) index; }
    virtual void randomizeSelectedLayer() {}
    virtual int pickRandomLayerIndex() { return 0; }
    virtual void applyRandomPreset() {}
    virtual void showSaveLayersPresetDialog() {}
    virtual void writePreset (const juce::String& name, bool effectPreset) { (void) name; (void) effectPreset; }
    virtual void nameDialogFinished (const juce::String& name, juce::Component* dialog) { (void) name; (void) dialog; }
    virtual juce::StringArray getLayerCategoryNames() { return {}; }
    virtual juce::Array<juce::Image> getLayerCategoryIcons() { return {}; }
    virtual void selectCategoryByName (const juce::String& name) { (void) name; }
    virtual void selectCategory (int index) { (void) index; }
    virtual void fillAddLayerMenu (juce::PopupMenu& menu) { (void) menu; }
    virtual void addLayerMenuItemChosen (int item) { (void) item; }
    virtual void showLayerControls (Layer* layer) { (void) layer; }
    virtual Layer* addLayer (Layer* layer, bool select) { (void) select; return layer; }
    virtual Layer* createLayerFromPrototype (Layer* prototype) { (void) prototype; return nullptr; }
    virtual void addLayerFromCategory (int index, bool select) { (void) index; (void) select; }
    virtual void addDefaultLayer() {}
    virtual void applyStartupLayerSettings (bool isReset) { (void) isReset; }
    virtual void onCropApply() {}
    virtual void openCropPanel() {}

    // Top-bar and panel buttons; their owners answer.
    /** The style browser's handling of its own button ("randomizeEffectButton"): a random effect. */
    virtual void styleBrowserButtonClicked (juce::Button* button) { (void) button; randomizeSelectedLayer(); }
    /** Opens the ADJUST column; false when nothing was done (it is animating). */
    virtual bool openAdjustColumn() { return false; }
    /** Closes the preferences panel; false when nothing was done (it is animating). */
    virtual bool closePreferencesPanel() { return false; }
    /** Whether the full-size photo exists with a non-zero width or height. */
    virtual bool hasFullSizePhoto() { return false; }
    virtual void showNewsPopover() {}
    /** The application's quit (the quit alert's Quit button). */
    virtual void quitApplication();

    // Rendering and the document view; the render and view Parts answer.
    float getImageScaleFactor() const override { return 1.0f; }
    virtual void requestRender() {}
    virtual void renderFinished() {}
    virtual void renderComplete() {}
    /** The document rendered at the full-size photo's size (saving, printing, applying to a host, sending),
        behind a modal activity window; returns once the render is done and the working preview is shown
        again. kind is 1 for every caller and changes nothing. The caller owns the result: one reference,
        to take with SxRef<SxImageRgbaBytes>::adopt or to release(). nullptr when there is no photo to
        render; a caller then ends its operation without writing. Message thread only. */
    virtual SxImageRgbaBytes* renderForSave (int kind) { (void) kind; return nullptr; }
    /** The photo opened last (its name names the picture Send To writes); none before one is opened. */
    virtual juce::File getOpenedImageFile() const { return {}; }
    virtual void showImageInDocument (SxImageRgbaBytes* image) { (void) image; }
    virtual bool isShowingPainting() const { return true; }
    virtual juce::Rectangle<int> getRenderSize() const { return { 0, 0, 3199, 3199 }; }

    // Host exchange and projects; the exchange and project Parts answer.
    virtual void enterPhotosEditingMode() {}
    virtual void convertFromHostProfile (SxImageRgbaBytes* image) { (void) image; }
    virtual void convertToHostProfile (SxImageRgbaBytes* image) { (void) image; }
    virtual void applyHostSelectionMask (SxImageRgbaBytes* result, SxImageRgbaBytes* original, SxImageAlphaByte* mask)
    {
        (void) result; (void) original; (void) mask;
    }
    virtual void applyActionData() {}
    virtual void willSaveImage() {}
    virtual void projectImageLoaded() {}
    virtual void readDocumentProperties (const SxPropertySet& properties) { (void) properties; }
    virtual void writeDocumentProperties (SxPropertySet& properties) { (void) properties; }
    virtual bool writeProject (const juce::File& file) { (void) file; return false; }
    virtual bool readProject (const juce::File& file) { (void) file; return false; }

    // Online content and tooltips; the online and layout Parts answer.
    virtual void startNotificationDownload() {}
    virtual void startNewsDownload() {}
    virtual void setNewsButtonState (bool visible, int count) { (void) visible; (void) count; }
    virtual void disableTooltips() {}
    virtual void enableTooltips() {}
    virtual void layoutRandomizeHints() {}
    virtual juce::String getShareHashtag() const { return {}; }
    virtual juce::String getRandomizeSpecialButtonText() const { return {}; }
    virtual void newPaintingFromRecipe() {}
    virtual void rerenderPaintingRecipe() {}

    // juce::MultiTimer: the numbered deferred actions.
    void timerCallback (int timerId) override;

    // juce::FileDragAndDropTarget: nothing in a host mode; else a photo or project ending (PhotoDropFilter).
    // A drop opens only the first file, after a modal panel of the main component was told of it.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // juce::MenuBarModel: "File", "Edit", "Window", "Help".
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
    void menuItemSelected (int, int) override {}

    // juce::ApplicationCommandTarget.
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    /** Whether the document view holds an image. */
    virtual bool isPhotoLoaded() const;


    /** The document's layer stack; the layered frame answers, nullptr here. */
    virtual LayerManager* getLayerManager() const noexcept { return nullptr; }

    //==========================================================================================
    // AppServices answers that the hooks above do not already give.
    juce::Component* getMainComponent() const override { return const_cast<GenericAppComponent*> (this); }
    void mainComponentButtonClicked (juce::Button* button) override { buttonClicked (button); }
    juce::Component* getSidePanelComponent() const override;
    juce::Component* getPageControllerComponent() const override;
    bool isQuitInProgress() const override { return quitInProgress != 0; }
    void showTooltips (bool show) override { show ? createTooltipWindow() : deleteTooltipWindow(); }
    void setUseImageLocation (bool useIt) override { useImageLocation = useIt; }
    /** The alert sound, while alertSoundAllowed. */
    void playAlertSound() override;
    juce::Component* getDocumentViewComponent() const override;
    void setDocumentMouseIntercept (GenericAppDocumentMouseInterceptCallback* hook) override;
    bool isOnDocumentPicture (juce::Point<float> viewPoint) const override;
    uint32_t getDocumentPixelColourAt (float x, float y) const override;
    float getDocumentZoom() const override;
    /** The selected layer's overlay over the document view (one selected layer only). */
    void paintLayerOverlay (juce::Graphics& g, juce::Component& view, const SxBox& imageBoxInView) override;

    //==========================================================================================
    // Side panel, tool row and preferences hooks. The generic frame answers none; the application
    // frame builds the side panel and the tools. The kit reads and writes "showToolTips",
    // "useImageLocation" and "backgroundColor.*" in the settings file, and uses the defaults while
    // there is none.

    /** The side panel (256 wide, holding the tab strip and the page controller), or nullptr. */
    virtual SxColorComponent* getSidePanel() const;
    /** The page controller inside the side panel, or nullptr. */
    virtual SxMainTabController* getPageController() const;
    /** The tools the tool row always shows before the selected layer's, in order (the pan tool among
        them); not owned. None here. */
    std::vector<SxTool*> getAppTools() const override;
    /** The application's pan tool, or nullptr. */
    SxTool* getPanTool() const override;
    /** When "showToolTips" (default true) is on and no tooltip window exists, creates one (800 ms
        before a tip shows; drawn by the desktop's default look-and-feel). Otherwise nothing. */
    virtual void createTooltipWindow();
    /** Deletes the tooltip window, if any. */
    virtual void deleteTooltipWindow();
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    /** Rebuilds the built-in presets without overwriting the user's own; nothing here. */
    void rebuildDefaultPresets() override;

    // Where saved images go: beside the photo (true) or in the last saved folder. Set by the
    // preferences, read by image saving.
    bool useImageLocation = true;

protected:
    // Frame hooks around the modal state: disable and enable the document controls.
    virtual void modalPanelShown (juce::Component* panel, int kind);
    virtual void lastModalPanelDismissed();

    // Parts of the start-up the application's main component supplies: the layer model (the layer
    // manager with this component as its callback), the look of the document view's place, and the
    // colour history.
    virtual void createLayerModel() {}
    virtual void placeDocumentView (GenericAppDocument& view);
    virtual void loadColorHistory() {}
    /** The kind of the host detected at start-up from the parent process and command line. */
    virtual void detectHost();
    /** The parent process's identifier the host detection reads. */
    virtual juce::String getParentProcessIdentifier() const;

private:
    void createCommandManager();

    std::unique_ptr<juce::PropertiesFile> settingsFile;
    std::unique_ptr<juce::PropertiesFile> defaultLayerSettingsFile;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<UpdateChecker> updateChecker;
    int modalPanelKind = 0;
    GenericAppDocument* documentView = nullptr;
    SxTool* activeTool = nullptr;
    SxTool* defaultTool = nullptr;
    SxTool* viewTool = nullptr;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<GenericAppDocument> ownedDocumentView;
    juce::String launchCommandLine;
    juce::File pendingPresetFile;

    JUCE_DECLARE_NON_COPYABLE (GenericAppComponent)
};

// The process-wide main component, or nullptr before start-up has made one.
GenericAppComponent* getMainAppComponent() noexcept;

// Installs (or with nullptr removes) the process-wide main component, and with it the AppServices of
// the floors below; it is not owned. A component that is destroyed while installed removes itself.
void setMainAppComponent (GenericAppComponent* component) noexcept;
