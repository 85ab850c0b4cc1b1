#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class SxTool;
struct SxBox;

// The application's main component as the lower subsystems see it: a few virtual hooks that the
// product's main component answers. It starts as this small base class; the application frame
// derives from it. Tests subclass it to inject what they need (for example a resource pack stream).
class GenericAppComponent
{
public:
    GenericAppComponent() = default;
    virtual ~GenericAppComponent();

    // The application's folder and settings name; the generic frame answers "Lumendrix".
    virtual juce::String getAppFolderName() const;

    // Base name of the resource pack file ("<name>.bin"); the generic frame answers getAppFolderName().
    virtual juce::String getResourcePackName() const;

    // A stream to read the resource pack from instead of the installed file, owned by the caller, or
    // nullptr (the application's own components always answer nullptr).
    virtual std::unique_ptr<juce::InputStream> createResourcePackStream() const;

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

private:
    SxTool* activeTool = nullptr;
    SxTool* defaultTool = nullptr;
    SxTool* viewTool = nullptr;

    JUCE_DECLARE_NON_COPYABLE (GenericAppComponent)
};

// The process-wide main component, or nullptr before start-up has made one.
GenericAppComponent* getMainAppComponent() noexcept;

// Installs (or with nullptr removes) the process-wide main component; it is not owned. A component
// that is destroyed while installed removes itself.
void setMainAppComponent (GenericAppComponent* component) noexcept;
