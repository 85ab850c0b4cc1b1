#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace juce
{
    class Button;
    class Component;
    class Graphics;
    class PropertiesFile;
}
class GenericAppDocumentMouseInterceptCallback;
class SelectMaskData;
class SelectSourceDelegate;
class SelectiveMaskDelegate;
class SxImageRgbaBytes;
class SxTool;
struct SelectMaskRecipe;
struct SxBox;

/**
    What the floors below the main component ask of it: the resource pack, the modal-panel state, the
    settings file, the alert sound, the document view, the working image, the tools and the host kind.

    The main component implements it and installs itself at start-up (and removes itself when it goes);
    the image core, the kit, the tools, the layers and the effects call get(). With none installed
    every call answers a neutral value (no pack stream, no view, no settings, not modal, standalone), so
    those floors run in tests without an application; a test installs a fake of its own.
    Message thread, except where a call says otherwise.
*/
class AppServices
{
public:
    virtual ~AppServices() = default;

    /** The installed services, or a neutral set when none is installed. Any thread. */
    static AppServices& get() noexcept;
    /** The installed services, or nullptr. Any thread. */
    static AppServices* installed() noexcept;
    /** Installs (or with nullptr removes) the process-wide services; not owned. */
    static void install (AppServices* services) noexcept;
    /** Removes the services if they are the installed ones (their owner is going away). */
    static void uninstall (AppServices* services) noexcept;

    //==========================================================================================
    // Files. Any thread.

    /** A stream to read the resource pack from instead of the installed file, or nullptr. */
    virtual std::unique_ptr<juce::InputStream> createResourcePackStream() const { return nullptr; }
    /** Base name of the resource pack file ("<name>.bin"); empty: the pack reader's own default. */
    virtual juce::String getResourcePackName() const { return {}; }
    /** The application's data folder name; empty: the folder helper's own default. */
    virtual juce::String getAppFolderName() const { return {}; }
    /** The main settings file, or nullptr (the kit then uses its defaults). */
    virtual juce::PropertiesFile* getSettingsFile() const { return nullptr; }

    //==========================================================================================
    // The main component as the parent of the kit's overlays and panels.

    /** The main component, or nullptr: overlays are then added to no parent. */
    virtual juce::Component* getMainComponent() const { return nullptr; }
    /** The main component's button hook for kit controls that report to it; nothing here. */
    virtual void mainComponentButtonClicked (juce::Button* button) { (void) button; }
    /** The side panel and the page controller inside it, or nullptr. */
    virtual juce::Component* getSidePanelComponent() const { return nullptr; }
    virtual juce::Component* getPageControllerComponent() const { return nullptr; }
    /** Rebuilds the built-in presets without overwriting the user's own; nothing here. */
    virtual void rebuildDefaultPresets() {}
    /** Shows or hides the main component's tooltips (the preference); nothing here. */
    virtual void showTooltips (bool show) { (void) show; }
    /** Where saved images go: beside the photo (true) or in the last saved folder; nothing here. */
    virtual void setUseImageLocation (bool useIt) { (void) useIt; }

    //==========================================================================================
    // Modal panels and the alert sound.

    /** Puts a kit panel into the modal state; kind 1 (entry dialogs, alerts) lets the alert sound
        play, kind 0 (call-outs, popovers) keeps it silent. Nothing here. */
    virtual void showModalPanel (juce::Component* panel, int kind) { (void) panel; (void) kind; }
    /** Takes a panel out of the modal state. Nothing here. */
    virtual void dismissModalPanel (juce::Component* panel) { (void) panel; }
    /** The kind of the latest showModalPanel while a panel is up; 0 (not modal) here. */
    virtual int getModalPanelKind() const { return 0; }
    /** True while a quit request runs (call-outs then stay open); false here. */
    virtual bool isQuitInProgress() const { return false; }
    /** Plays the alert sound when the modal state allows it; silent here. */
    virtual void playAlertSound() {}
    /** Hides the main component's activity overlay; nothing here. */
    virtual void hideActivityOverlay() {}
    /** Makes the stale automatic masks of the stack again (a layer's settings now want one); nothing here. */
    virtual void regeneratePaintingRecipe() {}

    //==========================================================================================
    // The document view.

    /** The document view, or nullptr (no view here). */
    virtual juce::Component* getDocumentViewComponent() const { return nullptr; }
    /** Hands the view's mouse events to the hook while it is installed (nullptr removes it). */
    virtual void setDocumentMouseIntercept (GenericAppDocumentMouseInterceptCallback* hook) { (void) hook; }
    /** Whether a point of the view (view coordinates) lies on the picture it shows; false here. */
    virtual bool isOnDocumentPicture (juce::Point<float> viewPoint) const { (void) viewPoint; return false; }
    /** The packed colour (A, R, G, B bytes) the view shows at a view point; 0 here. */
    virtual uint32_t getDocumentPixelColourAt (float x, float y) const { (void) x; (void) y; return 0; }
    /** The view's zoom; 1 here. */
    virtual float getDocumentZoom() const { return 1.0f; }
    /** Paints the selected layer's overlay over the view (imageBoxInView: the picture's box in the
        view); nothing here. */
    virtual void paintLayerOverlay (juce::Graphics& g, juce::Component& view, const SxBox& imageBoxInView)
    {
        (void) g; (void) view; (void) imageBoxInView;
    }

    //==========================================================================================
    // The working image, the render and the tools.

    /** The bounds photos are fitted into for editing, inclusive. */
    virtual juce::Rectangle<int> getWorkingImageBounds() const { return { 0, 0, 1300, 1300 }; }
    /** Working image size over full size; 1 here. */
    virtual float getImageScaleFactor() const { return 1.0f; }
    /** Renders the stack at once for the rectangle and shows it; nothing here. */
    virtual void renderPreviewNow (const SxBox& rectangle, bool flag) { (void) rectangle; (void) flag; }
    /** Most layers above the photo layer; -1 (no limit) here. */
    virtual int getMaxLayerCount() const { return -1; }
    /** The flag handed to stackNeedsRender after an undo snapshot reloaded one layer; true here. */
    virtual bool layerStackLoadedFlag() const { return true; }

    /** The document view's active tool; setting it activates the tool (nullptr clears). */
    virtual void setActiveTool (SxTool* tool) { (void) tool; }
    virtual SxTool* getActiveTool() const { return nullptr; }
    /** The tool the view returns to after mask editing. */
    virtual SxTool* getDefaultTool() const { return nullptr; }

    /** Opens the selective-mask wizard over the panel page (its width) with the photo (kept alive by the
        caller) and copies of the mask and recipe; the wizard then answers the delegate once. False when
        none opens (none here). */
    virtual bool openSelectiveMaskWizard (SelectiveMaskDelegate& delegate, juce::Component* page, const SxImageRgbaBytes* photo,
                                          const SelectMaskData& mask, const SelectMaskRecipe& recipe)
    {
        (void) delegate; (void) page; (void) photo; (void) mask; (void) recipe;
        return false;
    }
    /** Whether a layer row may open the source wizard; false here. */
    virtual bool hasSourceWizard() const { return false; }
    /** Opens the source wizard for the row's delegate; false when none opens (none here). */
    virtual bool openSourceWizard (SelectSourceDelegate& delegate) { (void) delegate; return false; }
    /** The document view's own tool pointer. */
    virtual SxTool* getDocumentViewTool() const { return nullptr; }
    /** Forgets the active tool and the view's tool without calling them (the tool is going away). */
    virtual void clearActiveTool() {}
    /** Whether closing a layer's panels deactivates that layer's active tool; false here. */
    virtual bool clearsActiveToolWithLayerUI() const { return false; }
    /** The tools the tool row always shows before the selected layer's; none here. */
    virtual std::vector<SxTool*> getAppTools() const { return {}; }
    /** The application's pan tool; none here. */
    virtual SxTool* getPanTool() const { return nullptr; }

    //==========================================================================================
    /** Host kind: kind 1 asks for any host, kind 0 for standalone. Standalone here. Any thread. */
    virtual bool isHostMode (int kind) const { return kind == 0; }

};
