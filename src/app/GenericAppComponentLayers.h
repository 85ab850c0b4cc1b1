#pragma once

#include "app/host/HostImageRecord.h"
#include "app/photos/DocumentPhotos.h"
#include "app/catalogue/LayerCatalogue.h"
#include "app/window/MainWindowParts.h"
#include "layers/base/LayerCallback.h"
#include "layers/base/LayerManagerCallback.h"
#include "online/SxAdvertisementCallback.h"
#include "online/SxNewsControllerCallback.h"
#include "online/MakerAddresses.h"
#include "online/SxProShareDialogCallback.h"
#include "panels/LayerControllerDelegate.h"
#include "panels/PresetManagerCallback.h"
#include "app/saving/StandaloneImageSave.h"
#include "widgets/colour/ColorHistory.h"
#include "widgets/dialogs/SxNamingDialogCallback.h"
#include "platform/GenericAppComponent.h"
#include "widgets/controls/SegmentControllerCallback.h"
#include "widgets/core/SxControlChangedCallback.h"
#include "widgets/core/SxModelInputCallback.h"

#include <functional>
#include <memory>

class LayerManager;
class RenderThread;
class SxPopoverComboBox;
class StaticImageLayer;
class SxActivityContainer;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxAdvertisementClass;
class SxNewsController;
class SxPropertySet;
class SxUndo;
class SxProShareController;
class SxProShareSendToAppController;
class EaseComponentAnimator;
class CropController;

// The main component with the layer model and the widget kit: the layer manager it owns and answers as
// callback, the kit's main look-and-feel, the activity overlay, the answers a layer gets about the
// document's photos, and the answers to the panels, kit controls and online components.
class GenericAppComponentLayers : public GenericAppComponent,
                                  public LayerManagerCallback,
                                  public LayerCallback,
                                  public PresetManagerCallback,
                                  public SegmentControllerCallback,
                                  public SxControlChangedCallback,
                                  public SxModelInputCallback,
                                  public LayerControllerDelegate,
                                  public SxAdvertisementCallback,
                                  public SxNewsControllerCallback,
                                  public SxNamingDialogCallback,
                                  public SxProShareDialogCallback,
                                  public juce::ComponentListener
{
public:
    GenericAppComponentLayers();
    ~GenericAppComponentLayers() override;

    LayerManager* getLayerManager() const noexcept override { return layerManager.get(); }

    void showActivityOverlay (const juce::String& message, bool busy, bool show) override;
    void hideActivityOverlay() override;
    SxActivityContainer* getActivityOverlay() const noexcept { return activityOverlay.get(); }

    // The document's two photos: the one at working size that every preview renders from, and the photo
    // at full size as opened; nullptr before a photo is opened.
    virtual SxImageRgbaBytes* getWorkingSizePhoto() { return photos.working.get(); }
    virtual SxImageRgbaBytes* getFullSizePhoto() { return photos.fullSize.get(); }
    // The image the photo layer currently renders from (working or full size): the photo layer's, else
    // the working-size photo; nullptr without either.
    virtual SxImageRgbaBytes* getPhotoLayerImage();
    /** In host modes, the host's alpha at working size (255 - the host's mask: opaque outside the
        selection), or nullptr. The photo and host Parts fill it. */
    virtual SxImageAlphaByte* getWorkingSizeHostAlpha() { return photos.workingHostAlpha.get(); }
    /** The stack's photo layer (index 0), or nullptr. */
    StaticImageLayer* getPhotoLayer() const;

    //==========================================================================================
    // Rendering the document (render/MainComponentRendering.cpp). The stack is shared with the render
    // workers without a lock: while one runs, a modal overlay or activity window blocks every edit.

    /** A preview render of the box (nullptr: the whole working photo, clipped to it) on a RenderThread
        behind the modal "Rendering..." overlay. Dropped, silently, while previews are suppressed or a
        render thread exists; the completion's composite catches up. Message thread only. */
    virtual void startRenderThread (bool attachOverlay, const SxBox* box);
    virtual void requestLayerRender (bool attachOverlay, const SxBox* box) { startRenderThread (attachOverlay, box); }
    /** startRenderThread (true, nullptr). */
    void requestRender() override;
    /** Composites the box now on this thread and refreshes it in the view; nothing while a render thread
        exists. */
    void renderPreviewNow (const SxBox& box, bool interactive) override;
    /** The message-thread end of a preview render: the composite from the caches, shown. */
    void renderFinished() override;
    /** Logs the render time; in host kind 8 the first completed render starts timer 304. */
    void renderComplete() override;
    SxImageRgbaBytes* renderForSave (int kind) override;
    void showImageInDocument (SxImageRgbaBytes* image) override;
    /** The photo layer image's longer side / 1024 while a full-size photo exists, else 1. */
    float getImageScaleFactor() const override;
    /** Completes a preview render (its message calls it): composite and show, overlay away, thread joined
        and deleted, then renderComplete. A thread other than the current one is ignored. */
    void previewRenderEnded (RenderThread& thread);
    /** Lets a running preview render end, dispatching messages meanwhile, and completes it (its message,
        delivered later, then does nothing); nothing without one. Before work that changes the layers the
        worker reads, or renders the stack itself. */
    void finishPreviewRender();
    /** The last composited preview at working size (held by the stack's caches), or nullptr. */
    SxImageRgbaBytes* getLastRender() const noexcept { return lastRender; }
    /** How many renders have completed since start-up. */
    int getCompletedRenders() const noexcept { return completedRenders; }

    /** Set by the host action replay and the one-shot host apply; while set no render thread starts. */
    bool previewRendersSuppressed = false;

    /** Stops and deletes a running preset-preview worker; nothing without one. No worker is ever started
        here (rendersPresetPreviews answers false everywhere), so start only stops. */
    void stopPreviewThread() override;
    void startPreviewThread() override;
    juce::Thread* getPreviewThread() const noexcept { return previewThread.get(); }

    //==========================================================================================
    // Undo (undo/MainComponentUndo.cpp): five whole-stack snapshots.

    /** Pushes a snapshot of the document and keeps "freshProject"/"freshProjectUndoCount"; nothing without
        a working photo. */
    virtual void pushUndo();
    void undo() override;
    void redo() override;
    SxUndo& getUndoHistory() noexcept { return *undoHistory; }
    /** The snapshot pushUndo stores: the stack record in the nested form (+ "ActiveUndoLayer" with exactly
        one layer selected), or without a layer stack the single effect layer's settings and
        "currentEffectName". */
    SxPropertySet makeUndoSnapshot() const;
    /** Rebuilds the document from a snapshot; an empty one changes nothing. */
    void applyUndoSnapshot (const SxPropertySet& snapshot);
    /** Without a layer stack: the index in the current layer category of the first prototype with this
        display name, or 0. The catalogue Parts answer. */
    virtual int findCategoryPrototypeIndex (const juce::String& displayName) { (void) displayName; return 0; }

    // LayerManagerCallback
    void stackNeedsRender (bool attachOverlay, const SxBox* box) override { startRenderThread (attachOverlay, box); }
    void layerNeedsRender (bool attachOverlay, const SxBox* box) override { requestLayerRender (attachOverlay, box); }
    /** getImageScaleFactor: the stack reads it at the start of every render. */
    float getRenderScale() override;

    // LayerCallback: a layer's "source" is the working-size photo, its "working image" the full-size one.
    SxImageRgbaBytes* getSourceImage() override { return getWorkingSizePhoto(); }
    SxImageRgbaBytes* getWorkingImage() override { return getFullSizePhoto(); }
    void repaintCanvas() override { repaintDocument(); }
    void pushUndoState() override { pushUndo(); }
    void setCurrentTool (SxTool* tool) override { setActiveTool (tool); }

    // PresetManagerCallback (the style browser): its applications are the layer categories.
    bool isBusy() override { return renderInProgress(); }
    void presetListChanged() override { restartPresetPreviews(); }
    void randomizeEffect() override { randomizeSelectedLayer(); }
    void effectChosen (int index) override { addLayerFromStyleBrowser (index); }
    juce::Array<juce::Image> getAppImages() override { return getLayerCategoryIcons(); }
    juce::StringArray getAppNames() override { return getLayerCategoryNames(); }
    void appChosenByName (const juce::String& name, int, bool) override { selectCategoryByName (name); }
    void appChosenByIndex (int index, int, bool) override { selectCategory (index); }
    void presetFolderChanged (int, int, bool) override { GenericAppComponent::presetFolderChanged(); }
    using GenericAppComponent::presetFolderChanged;

    // LayerControllerDelegate (the layer panel); createLayerFromPrototype, fillAddLayerMenu and
    // addLayerMenuItemChosen answer both it and the frame.
    void layerSelected (Layer* layer) override { showLayerControls (layer); }
    void saveSelectedLayersAsPreset() override { showSaveLayersPresetDialog(); }
    void renderNextQuietly() override { quietNextRender = true; }
    bool hasOpenPhoto() override { return hasFullSizePhoto(); }
    void recordUndoStep() override { pushUndo(); }
    void resetLayersToDefaults() override { applyStartupLayerSettings (true); }
    bool offersSavingLayersAsDefaults() override { return canSaveLayersAsDefaults(); }
    void saveLayersAsDefaultsChosen() override { saveLayersAsDefaults(); }
    /** Select All (Ctrl+A): with a layer panel every layer is selected, otherwise the active tool's. */
    void selectAllInTool() override;

    // Keys that reach the main component: the space bar pans while held; otherwise the selected layer
    // (or in a one-effect frame the first effect layer), then the active tool.
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    /** The layer that receives keys, or nullptr. */
    Layer* getKeyReceivingLayer() const;
    /** Whether the space bar is held; the X server's key state by default. */
    virtual bool isSpaceBarDown() const;

    /** Through the framework adaptation's quit (pending image writes finish first). */
    void quitApplication() override;
    bool hasFullSizePhoto() override;

    // Saving and printing the painting (saving/GenericAppComponentLayersSaving.cpp). Without a host editor the
    // save goes through the save panel (StandaloneImageSave); printing through CUPS (ImagePrinting).
    void saveOrApplyImage() override;
    void printImage() override;
    /** What saving takes from the opened photo: its file, resolution and EXIF record. */
    virtual StandaloneImageSave::Photo getPhotoForSaving() const;
    juce::File getOpenedImageFile() const override { return photos.currentFile; }

    // SxControlChangedCallback: kit controls report like buttons.
    void controlChanged (juce::Component* source) override;

    // SxAdvertisementCallback, SxNewsControllerCallback
    bool mayShowNotifications() override { return true; }
    void openNotificationURL (const juce::String& address) override { openUrl (address); }
    void newsStateChanged (int itemCount, int unreadCount) override { setNewsButtonState (itemCount > 0, unreadCount); }
    void openNewsURL (const juce::String& address) override { openUrl (address); }

    //==========================================================================================
    // The share panel (saving/GenericAppComponentLayersSharing.cpp): "Save", "Social" and one "Send To..."
    // entry per application the Send To search found, in a call-out from a button.

    /** Builds and fills the panel when it is empty and shows it in a call-out pointing at the button,
        280 wide and as high as its content, at most 450. */
    virtual void showShareController (juce::Component* button);
    /** Once the click has ended: the panel closes, then 0 saves the photo, 2 saves a preset, 100 to 199
        send to that application. */
    void performMenuAction (int id) override;
    /** Closes the call-out and empties the panel for the next showing. */
    void shareDialogFinished() override;
    SxProShareController* getShareController() const noexcept { return shareController.get(); }
    /** Made with the window (its search starts at once); nullptr before. */
    SxProShareSendToAppController* getSendToController() const noexcept { return sendToController.get(); }
    void createSendToController();
    /** A product's own entries after the save entries; none here. */
    virtual void addExtraMenuItems (SxProShareController& panel) { (void) panel; }
    /** The action of entry id 3; nothing here. */
    virtual void performExtraAction() {}
    /** The entry ids acted on (0 .. 11, 100 .. 199); performMenuAction calls it once the panel has closed. */
    virtual void performMenuActionNow (int id);
    /** The e-mail sign-up dialog (entry id 11). */
    virtual void showEmailSignup();

    //==========================================================================================
    // Buttons, tooltips, the preferences panel and the about box (window/GenericAppComponentLayersButtons.cpp).

    /** Standalone, the save button opens the share panel's call-out; everything else the generic way. */
    void buttonClicked (juce::Button* button) override;
    /** The top bar's tooltips (the table of the layered frame), after updateExtraTooltips. */
    void updateTooltips() override;
    virtual void updateExtraTooltips() {}
    /** Slides the preferences panel in; nothing while one is open. */
    void showPreferences() override;
    /** Slides it out; timer 601 removes it. False while it moves. */
    bool closePreferencesPanel() override;
    /** Timer 601: the panel leaves the modal state and is deleted. */
    void removePreferencesPanel();
    juce::Component* getPreferencesPanel() const noexcept { return preferencesPanel.get(); }
    /** The about box, centred over the document area; it deletes itself on a click outside it. */
    void showAboutBox() override;
    void openProductsPage() override { openUrl (MakerAddresses::productsPage()); }
    void openProductInfoPage() override { openUrl (MakerAddresses::productInfoPage()); }
    static constexpr int preferencesRemovalTimer = 601;

    //==========================================================================================
    // Opening photos (photos/GenericAppComponentLayersPhotos.cpp).

    /** Opens at once unless asksBeforeReplacingProject and the document has unsaved changes. */
    void openImage (const juce::File& file, bool refitLater) override;
    /** Decodes the file first; on failure the document stays and showOpenFailedMessage tells the user.
        Then the photos, settings, "origBeforeEdit.tmp" and applyStartupLayerSettings (false); with
        refitLater the view is fitted again 1500 ms later. */
    void openPhotoFile (const juce::File& file, bool refitLater);
    /** Builds the working photo and resets the layer stack for it (the saved default layers or
        addDefaultLayer), restarts the undo history with one snapshot. */
    void applyStartupLayerSettings (bool isReset) override;
    void addDefaultLayer() override;
    bool hasWorkingImage() const override { return photos.working.get() != nullptr; }
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Asked before a photo replaces a project with unsaved changes; false in every class here. */
    virtual bool asksBeforeReplacingProject() const { return false; }
    /** Twice the largest texture size found at start-up. */
    virtual int getOpenedImageSizeLimit() const;
    /** Tells the user that the file could not be opened (an alert; tests count the calls). */
    virtual void showOpenFailedMessage (const juce::File& file);
    /** Empties the undo history (a new photo or project). */
    virtual void restartUndoHistory();

    const DocumentPhotos& getPhotos() const noexcept { return photos; }

    //==========================================================================================
    // Cropping (photos/GenericAppComponentLayersCrop.cpp): the crop panel in a call-out from the crop
    // button, over the photo as opened ("origBeforeEdit.tmp"); Apply cuts it and rebuilds the document.

    void openCropPanel() override;
    /** Cuts the untouched photo to the panel's rectangle and rebuilds the document from it; false, with
        nothing changed, for an empty photo or a rectangle without area. */
    bool applyCrop();
    /** Closes the crop call-out; the photo stays as it is. */
    void endCrop();
    CropController* getCropController() const noexcept { return cropController.get(); }

    //==========================================================================================
    // Projects (projects/GenericAppComponentLayersProjects.cpp). A project file holds the stack (text
    // form), the colour history, the full-size photo and its resolution, and a preview.

    bool writeProject (const juce::File& file) override;
    /** Writes the document as a project beside the target and renames it into place; the save worker
        calls it. False, with error set for the user, when nothing was written: the previous file is then
        as it was. */
    virtual bool writeProject (const juce::File& file, juce::String& error);
    /** Reads and checks the whole file before the document changes: an unreadable project leaves the
        document as it was and showProjectFailedMessage tells the user (false). */
    bool readProject (const juce::File& file) override;
    /** "ORIG_IMAGE" (the full-size photo, compressed), "doc_WidthDPI" and "doc_HeightDPI". */
    void writeDocumentProperties (SxPropertySet& set) override;
    /** The photo of "ORIG_IMAGE" when it decodes; the resolution with 72 for a missing or unusable value. */
    void readDocumentProperties (const SxPropertySet& set) override;
    /** Opens at once while the document has no unsaved changes; otherwise asks "Save Project?" first. */
    void openProjectWithPrompt (const juce::File& file) override;
    void showOpenProjectDialog() override;
    void saveProject() override { saveProject (false); }
    /** In place when the document came from a project file, otherwise through the save panel (the file
        is written 75 ms after the panel closed, timer 303). With openPendingAfterwards the document
        named by "NeedsToLoadImagePath" opens once the save has succeeded; a cancelled panel or a failed
        save opens nothing and keeps the edits. */
    virtual void saveProject (bool openPendingAfterwards);
    /** "NeedsToLoadImagePath": "newProject", a project file or a photo. */
    void openPendingDocument();
    /** Whether the extension of "ImagePath" is the project extension (any case). */
    bool isDocumentAProjectFile() const;

    enum SaveAnswer { saveAnswerCancel = 0, saveAnswerYes = 1, saveAnswerNo = 2 };
    /** The "Save Project?" question; reply gets a SaveAnswer. Tests answer without a user. */
    virtual void askToSaveChanges (std::function<void (int)> reply);
    /** The project save panel ("Project.<extension>"); chosen gets the file or none when cancelled. */
    virtual void chooseProjectSaveFile (std::function<void (const juce::File&)> chosen);
    /** The project open panel (project extension only, from "LastDirectory"); none when cancelled. */
    virtual juce::File chooseProjectToOpen();
    /** Runs the save worker behind its activity window and waits for it. */
    virtual bool runProjectSave (const juce::File& target, juce::String& error);
    virtual void showProjectFailedMessage (const juce::String& title, const juce::String& text);

    /** The main colour store ("Color History"), loaded at start-up and carried in projects. */
    ColorHistory& getColorHistory() noexcept { return colorHistory; }

    static constexpr int projectSaveTimer = 303;
    static constexpr int saveImageTimer = 1100;     // the save popover's "Save Image", 100 ms later
    static constexpr int saveProjectTimer = 1101;   // its "Save Project"

    //==========================================================================================
    // Presets (presets/GenericAppComponentLayersPresets.cpp): ".pre" holds the whole stack, ".prel"
    // the layers selected when it was saved; both in the project container with its preview.

    void showSavePresetDialog() override;
    void showSaveLayersPresetDialog() override;
    void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) override;
    /** The current naming dialog's name: asks "Replace Preset?" when the name is taken in the style
        browser's folder, then saves behind the "Saving Preset..." window. */
    void nameDialogFinished (const juce::String& name, juce::Component* dialog) override;
    /** writePresetInto the style browser's current folder. */
    void writePreset (const juce::String& name, bool isLayerPreset) override;
    /** Writes folder/name.pre (or .prel) beside and renames it into place; then the other kind of the
        same name and an older name.jpg go. False, error set, with the folder as it was. */
    virtual bool writePresetInto (const juce::File& folder, const juce::String& name, bool isLayerPreset,
                                  juce::String& error);
    /** writePresetInto on the save worker behind the "Saving Preset..." window, waited for. */
    virtual bool runPresetSave (const juce::File& folder, const juce::String& name, bool isLayerPreset,
                                juce::String& error);
    /** The folder new presets go to: the style browser's current one. */
    juce::File getPresetSaveFolder() const;
    /** The "Replace Preset?" question; reply gets a SaveAnswer. Tests answer without a user. */
    virtual void askToReplacePreset (const juce::String& name, std::function<void (int)> reply);
    /** Dropped while a render runs; otherwise remembered and applied 100 ms later (timer 300), so a
        second choice within that time replaces the first. */
    void loadPresetFile (const juce::File& file) override;
    /** The timer-300 action: an effect preset replaces the stack, a layer preset appends its layers
        within the layer limit ("Too Many Layers" beyond it, the stack kept). */
    void applyPendingPreset();
    /** ".prel" in any case, or any file in a folder named "Layer_Presets". */
    static bool isLayerPresetFile (const juce::File& file);
    juce::File getPresetToLoad() const { return presetToLoad; }
    void randomizeSelectedLayer() override;
    void addLayerFromStyleBrowser (int index) override;
    int pickRandomLayerIndex() override;
    void randomize() override;
    /** A random ".pre" item of a random style category of the resource pack, applied (and randomised
        with the stack when the product asks for it). */
    void applyRandomPreset() override;
    /** The ".pre" items of the pack's group of that name. */
    juce::StringArray listRandomPresetItems (const juce::String& category) const;
    /** The stack as "startupLayerSettings" of the default-layer-settings file; the next photo gets it. */
    void saveLayersAsDefaults() override;
    void rebuildDefaultPresets() override;
    /** The file as property-list XML; an empty set when it is not XML. */
    static SxPropertySet readPropertySetFile (const juce::File& file);
    /** The file's lines when it is not XML; none when it is. */
    static juce::StringArray readPresetTextLines (const juce::File& file);

    static constexpr int presetLoadTimer = 300;
    static constexpr int styleBrowserReloadTimer = 500;

    //==========================================================================================
    // The layer catalogue and layer creation (catalogue/GenericAppComponentLayersCatalogue.cpp).

    void addCategory (const juce::String& name, const juce::Image& icon) { catalogue.addCategory (name, icon); }
    void addSubCategory (const juce::String& name) { catalogue.addSubCategory (name); }
    void endSubCategory() { catalogue.endSubCategory(); }
    /** Into the current sub-category, else the current category; the first call with no category adds
        one named after the application folder with the application icon. */
    void addCatalogueLayer (Layer* prototype);
    const LayerCatalogue& getCatalogue() const noexcept { return catalogue; }
    /** The application icon scaled to 128 x 128, or an empty image. */
    static juce::Image makeCategoryIcon();

    juce::StringArray getLayerCategoryNames() override { return catalogue.getNames(); }
    juce::Array<juce::Image> getLayerCategoryIcons() override { return catalogue.getIcons(); }
    void selectCategoryByName (const juce::String& name) override;
    void selectCategory (int index) override;
    Layer* createLayerFromPrototype (Layer* prototype) override;
    Layer* addLayer (Layer* layer, bool select) override;
    void addLayerFromCategory (int index, bool select) override;
    /** Appends a new instance of the prototype (layer-stack mode) or swaps the prototype in, selected. */
    virtual void showCatalogueLayer (Layer* prototype, bool select);

    /** Set while the host replays recorded settings (its length); no panels are built then. */
    int recordedActionLength = 0;

    //==========================================================================================
    // The host editor's image (host/GenericAppComponentLayersHost.cpp): the exchange files (or a plug-in
    // job's), the host's colour profile, the replay of recorded settings and the result in the host's
    // layout; the Photos editing mode.

    /** Kinds 2, 9, 10 and 11: the host trades through the exchange files (or a plug-in job). */
    bool isExchangeHost() const;
    /** In a host mode: "TolvaneCommon" in the user data root (the Affinity sandboxes for 10 and 11). */
    void chooseExchangeFolder() override;
    /** Lightroom as parent: kind 4. Exchange kinds: the flag and image files must be there and whole
        (else exit status 174); the name and action length are read. */
    void openExchangeFolder() override;
    /** Timer 8300: the whole image file read, the document built or the recorded settings replayed. */
    void reloadExchangeImage() override;
    /** Reads the image file: the photo (converted to sRGB), the host alpha and hostImage; outside a
        plug-in job the file is deleted; then applyActionData. headerOnly reads the name and action length. */
    void readExchangeImage (const std::string& path, bool headerOnly);
    void convertFromHostProfile (SxImageRgbaBytes* image) override;
    void convertToHostProfile (SxImageRgbaBytes* image) override;
    /** Generic body: the original photo composited over the result through the mask, then the result's
        alpha multiplied by the original's. */
    void applyHostSelectionMask (SxImageRgbaBytes* result, SxImageRgbaBytes* original, SxImageAlphaByte* mask) override;
    /** No recorded settings: the document from the default layers. Otherwise the stack is rebuilt from
        the action file and applied at once. */
    void applyActionData() override;
    /** The result into hostImage.hostLayoutBuffer (selection mask, host profile, host layout). */
    void convertToHostLayout (SxImageRgbaBytes* result);
    /** The settings text: the stack (or the first layer's settings) and "EffectName", as the XML
        document "actionData". */
    std::string makeActionDataText() const;
    /** The older write-back: result file, then the done file. False when either could not be written. */
    bool writeExchangeResult();
    /** "Quit or Apply?" in a host mode (false: not now); standalone "origBeforeEdit.tmp" goes (true). */
    bool confirmQuitInHostMode() override;
    /** Ends the process with status 174 (an exchange whose files are missing or damaged). */
    [[noreturn]] virtual void endMissingExchange();
    /** Photos documents handed over together: the editing mode, the photo opened, the settings file kept. */
    bool openPhotosDocuments (const juce::StringArray& files) override;
    void enterPhotosEditingMode() override;

    HostImageRecord hostImage;
    std::string exchangeName;
    juce::String photosDataPath;
    /** "savePhotoButton" of the Photos editing mode, or nullptr. */
    std::unique_ptr<juce::Button> photosApplyButton;
    /** The "Quit or Apply?" alert while it exists (it deletes itself). */
    juce::Component::SafePointer<juce::Component> hostQuitAlert;
    static constexpr int exchangeReadTimer = 8300;
    static constexpr int photosDataTimer = 304;

    //==========================================================================================
    // Applying to the host (saving/GenericAppComponentLayersSaving.cpp).

    /** Exchange hosts: full-size render, size check, host layout, the job or the older files, quit. */
    void applyToExchangeHost();
    /** Lightroom and Photos: the photo file rewritten (JPEG or TIFF) beside and renamed; ".photosData". */
    void applyToPhotoFile();
    /** An alert over the window (title "Velimora Studio Plugin"); tests count them. */
    virtual void showHostAlert (const juce::String& text);

    //==========================================================================================
    // The main window (window/GenericAppComponentLayersWindow.cpp): the user-interface build, its
    // layout, the ADJUST column and splitter, document controls, tooltips, tools and the randomize hint.

    /** Builds the whole window once: top bar, style browser, ADJUST column with the layer panel, the
        tool bar, the pan tool; the document controls start disabled. */
    void buildUserInterface() override;
    void paint (juce::Graphics& g) override;
    /** Lays out the column's three items and stores the splitter sizes; keeps the hint on its button. */
    void resized() override;
    /** The column resized: its items laid out again (sizes not stored). */
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    /** Slides the style browser up and opens the ADJUST column. */
    void appHasStarted() override;
    /** A panel shown as modal narrows a widened style browser first. */
    void modalPanelShown (juce::Component* panel, int kind) override;
    bool openAdjustColumn() override;
    void timerCallback (int timerId) override;
    void enableDocumentControls() override;
    void disableDocumentControls() override;
    void enableTooltips() override;
    void disableTooltips() override;
    /** The same tool: nothing. A receiving layer that refuses it: nothing. Otherwise the previous tool
        is deselected and the new one (or none, with the normal arrow) takes the view. */
    void setActiveTool (SxTool* tool) override;
    SxTool* getPanTool() const override;
    std::vector<SxTool*> getAppTools() const override;
    SxColorComponent* getSidePanel() const override;
    SxMainTabController* getPageController() const override;
    /** Down: the working photo in the view; up: the whole stack rendered again and shown. */
    void showUnpaintedPhoto (bool down) override;
    void setNewsButtonState (bool visible, int count) override;
    void startNewsDownload() override;
    void startNotificationDownload() override;
    void showNewsPopover() override;
    SxNewsController* getNewsController() const noexcept { return newsController.get(); }
    SxAdvertisementClass* getNotificationController() const noexcept { return notificationController.get(); }
    void startRandomizeHints() override;
    void stopRandomizeHints() override;
    void layoutRandomizeHints() override;

    /** The layer panel's rows made again from the stack and the selection scrolled into view: after
        every change of the whole stack (a new photo, undo, redo), before anything reads the rows. */
    void refreshLayerPanel();
    /** 155, or 185 with two or more layer categories outside the exchange host kinds. */
    int getStyleBrowserHeight() const;
    const MainWindowParts& getWindowParts() const noexcept { return parts; }
    bool showingUnpaintedPhoto = false;

    //==========================================================================================
    // The ADJUST pages and the add-layer popovers (window/GenericAppComponentLayersAdjust.cpp).

    /** Every effect layer's panels down; the layer's pages, title and tool panel shown (none: the title
        and the tool row only). */
    void showLayerControls (Layer* layer) override;
    /** The catalogue: with two or more categories each starts with a cyan heading; groups read
        "name >", then the prototypes' display names. (The popover form replaces the frame's menu form.) */
    void fillAddLayerMenu (SxPopoverComboBox* popover) override;
    /** "name >" opens that group's popover at the add-layer button; a display name adds a new layer
        from its prototype through the layer panel. */
    void addLayerMenuItemChosen (SxPopoverComboBox* popover, int index) override;

protected:
    void createLayerModel() override;
    void loadColorHistory() override;
    /** The working photo (and host alpha) made again from the full-size photo. */
    void buildWorkingPhoto();
    /** Every layer removed and a new photo layer on the working photo, shown and fitted. */
    void replaceStackWithPhotoLayer();
    /** The style browser's panel; a plain field here (the browser classes replace it). */
    virtual juce::Component* makeStyleBrowserPanel();
    /** The steps of showing a catalogue layer's panels after it joined the stack. */
    void showCataloguePanels (Layer& layer);
    void placeDocumentView (GenericAppDocument& view) override;

    /** The running preset-preview worker, or none (only tests make one). */
    std::unique_ptr<juce::Thread> previewThread;

private:
    // Joins and deletes a render thread this component started.
    void endRenderThreadOnDestruction();
    void restoreWorkingPhotoOutsideHostSelection (SxImageRgbaBytes* result, const SxBox* box);

    std::unique_ptr<juce::LookAndFeel> mainLookAndFeel;
    std::unique_ptr<LayerManager> layerManager;
    std::unique_ptr<SxActivityContainer> activityOverlay;
    std::unique_ptr<SxUndo> undoHistory;
    SxImageRgbaBytes* lastRender = nullptr;
    int completedRenders = 0;
    // The first completed render in host kind 8 has started timer 304.
    bool photoExtensionTimerStarted = false;
    // From the start of renderForSave to its end: preview requests and direct previews do nothing.
    bool fullSizeRenderRunning = false;
    DocumentPhotos photos;
    ColorHistory colorHistory;
    juce::Component::SafePointer<juce::Component> namingDialog;
    bool pendingPresetIsLayerPreset = false;
    juce::File presetToLoad;
    void savePresetNow (const juce::File& folder, const juce::String& name, bool isLayerPreset);
    void applyPresetSet (const SxPropertySet& set, bool layerPreset);
    void showTooManyLayersAlert();
    std::unique_ptr<juce::FileChooser> projectChooser;
    juce::File projectTarget;
    bool projectTargetOpensPending = false;
    void finishProjectSave (const juce::File& target, bool openPendingAfterwards);
    LayerCatalogue catalogue;
    juce::StringArray addLayerMenuTexts;

    void selectCategoryAt (int index);

    void addWindowPart (juce::Component* part, const juce::String& expression);
    SxMainMenuButton* addTopBarButton (const char* name, const char* iconName, const juce::String& firstTooltip,
                                       const juce::String& expression, const juce::String& tooltip,
                                       juce::Button::Listener* listener);
    void buildTopBar();
    void buildStyleBrowserPanel();
    void buildAdjustColumn();
    void buildToolBar();
    void buildPanTool();
    void layoutAdjustColumn (bool storeSizes);
    void slideStyleBrowserOpen();
    void setDocumentControlsEnabled (bool enabled, bool includingGetPhoto);
    void showLayerPages (Layer& layer);
    void installToolPanel (Layer& layer, bool showStripWhenEmpty);

    std::unique_ptr<SxProShareController> shareController;
    // News and notifications, children of zero size; they request nothing unless a server is configured.
    std::unique_ptr<SxNewsController> newsController;
    std::unique_ptr<SxAdvertisementClass> notificationController;
    void buildOnlineControllers();
    std::unique_ptr<SxProShareSendToAppController> sendToController;
    std::unique_ptr<juce::Component> shareCallOut;
    std::shared_ptr<SxControlChangedCallback> shareCallOutClosed;
    std::unique_ptr<juce::Component> preferencesPanel;
    std::unique_ptr<CropController> cropController;
    std::unique_ptr<juce::Component> cropCallOut;
    std::shared_ptr<SxControlChangedCallback> cropCallOutClosed;
    std::unique_ptr<EaseComponentAnimator> preferencesAnimator;

    static constexpr int styleBrowserOpenedTimer = 201;
    MainWindowParts parts;

    JUCE_DECLARE_NON_COPYABLE (GenericAppComponentLayers)
};
