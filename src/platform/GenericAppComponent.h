#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

class GenericAppDocument;
class LayerManager;
class SxColorComponent;
class SxMainTabController;
class SxTool;
struct SxBox;

// The application's main component as the lower subsystems and the widget kit see it: a component
// with a few hooks that the product's main component answers. It starts as this small base class;
// the application frame derives from it. Tests subclass it to inject what they need (for example a
// resource pack stream) or to count hook calls.
class GenericAppComponent : public juce::Component
{
public:
    GenericAppComponent();
    ~GenericAppComponent() override;

    // The application's folder and settings name; the generic frame answers "Lumendrix".
    virtual juce::String getAppFolderName() const;

    // Base name of the resource pack file ("<name>.bin"); the generic frame answers getAppFolderName().
    virtual juce::String getResourcePackName() const;

    // A stream to read the resource pack from instead of the installed file, owned by the caller, or
    // nullptr (the application's own components always answer nullptr).
    virtual std::unique_ptr<juce::InputStream> createResourcePackStream() const;

    /** Puts a kit panel into the modal state without taking the keyboard focus (it is not deleted when
        dismissed). Kind 1 (entry dialogs, alerts) lets the alert sound play while the panel is up,
        kind 0 (call-outs, popovers) keeps it silent. Then the frame's modalPanelShown hook runs. */
    virtual void showModalPanel (juce::Component* panel, int kind);

    /** Takes a panel (or nothing, for nullptr) out of the modal state. While another component is still
        modal the kind becomes 0 and the alert sound stays off; otherwise the alert sound is allowed again
        and the frame's lastModalPanelDismissed hook restores the normal view. */
    virtual void dismissModalPanel (juce::Component* panel);

    /** The main component's button hook, called directly by kit controls with the control. */
    virtual void buttonClicked (juce::Button* button);

    /** The kind given to the latest showModalPanel while a panel is up, 0 otherwise. */
    int getModalPanelKind() const noexcept { return modalPanelKind; }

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
    virtual void setActiveTool (SxTool* tool);
    SxTool* getActiveTool() const noexcept { return activeTool; }
    /** The tool the view returns to after mask editing (Layer::getDefaultTool). */
    SxTool* getDefaultTool() const noexcept { return defaultTool; }
    void setDefaultTool (SxTool* tool) noexcept { defaultTool = tool; }
    /** The document view's own tool pointer. */
    SxTool* getDocumentViewTool() const noexcept { return viewTool; }
    /** Forgets the active tool and the view's tool without calling anything on them (the tool is
        about to be deleted). */
    void clearActiveTool() noexcept;

    /** Whether closing a layer's panels deactivates that layer's active tool; false here. */
    virtual bool clearsActiveToolWithLayerUI() const;
    /** Renders the stack at once for the rectangle and shows it; nothing in the generic frame. */
    virtual void renderPreviewNow (const SxBox& rectangle, bool flag);
    /** Most layers above the photo layer; -1 means no limit. 10 here. */
    virtual int getMaxLayerCount() const;
    /** The flag handed to stackNeedsRender after an undo snapshot reloaded one layer; true. */
    virtual bool layerStackLoadedFlag() const;

    //==========================================================================================
    // What the document view and the activity windows ask of the frame.

    /** The main settings file (the document view reads "backgroundColor.*" from it); nullptr until the
        frame (or a test) installs one. */
    juce::PropertiesFile* getSettingsFile() const noexcept { return settingsFile.get(); }
    void setSettingsFile (std::unique_ptr<juce::PropertiesFile> file) { settingsFile = std::move (file); }

    // Host kind: 0 standalone, 2 Photoshop family or plug-in job, 4 Lightroom, 8 Photos, 10 and 11 Affinity.
    int hostKind = 0;
    /** Kind 1: any host; kind 7: the reserved group 5 to 7; otherwise the stored kind equals it. */
    virtual bool isHostMode (int kind) const;

    /** Removes the frame's own activity overlay, if one is shown. */
    virtual void hideActivityOverlay() {}

    /** The document's layer stack; the layered frame answers, nullptr here. */
    virtual LayerManager* getLayerManager() const noexcept { return nullptr; }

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
    virtual std::vector<SxTool*> getAppTools() const;
    /** The application's pan tool, or nullptr. */
    virtual SxTool* getPanTool() const;
    /** When "showToolTips" (default true) is on and no tooltip window exists, creates one (800 ms
        before a tip shows; drawn by the desktop's default look-and-feel). Otherwise nothing. */
    virtual void createTooltipWindow();
    /** Deletes the tooltip window, if any. */
    virtual void deleteTooltipWindow();
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    /** Rebuilds the built-in presets without overwriting the user's own; nothing here. */
    virtual void rebuildDefaultPresets();

    // Where saved images go: beside the photo (true) or in the last saved folder. Set by the
    // preferences, read by image saving.
    bool useImageLocation = true;

protected:
    // Frame hooks around the modal state: disable and enable the document controls.
    virtual void modalPanelShown (juce::Component* panel, int kind);
    virtual void lastModalPanelDismissed();

private:
    int modalPanelKind = 0;
    GenericAppDocument* documentView = nullptr;
    SxTool* activeTool = nullptr;
    SxTool* defaultTool = nullptr;
    SxTool* viewTool = nullptr;
    std::unique_ptr<juce::PropertiesFile> settingsFile;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE (GenericAppComponent)
};

// The process-wide main component, or nullptr before start-up has made one.
GenericAppComponent* getMainAppComponent() noexcept;

// Installs (or with nullptr removes) the process-wide main component; it is not owned. A component
// that is destroyed while installed removes itself.
void setMainAppComponent (GenericAppComponent* component) noexcept;
