#pragma once

#include "tools/SxToolCallback.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

#include <vector>

class LayerManager;
class SxTool;

/** The row of canvas-tool buttons above the side panel's pages: the application's tools, then the
    selected layer's, a divider, and the active tool's option panel to the right. The buttons belong to
    the application and the layers, never to the row. While disabled, a cover swallows every click. */
class SxToolTabController : public SxComponent,
                            public SxToolCallback,
                            public SxControlChangedCallback
{
public:
    explicit SxToolTabController (LayerManager* layerManager);
    ~SxToolTabController() override;

    void reservedHook() override {}
    /** Empties the option area; a selected tool shows its options there, and an application tool
        becomes the active tool. */
    void toolSelectionChanged (SxTool* tool, bool selected) override;
    void controlChanged (juce::Component*) override {}
    /** Rebuilds the row (with the selected layer's tools when asked, the option area shown when asked)
        and hands the active tool to the main component. */
    virtual void buildToolRow (bool withLayerTools, bool showOptions);
    /** Disabled (itself or through a parent), a "blockingComponent" covers the whole row and swallows
        every click; enabled, the cover goes. */
    void enablementChanged() override;

    SxTool* getActiveTool() const noexcept { return activeTool; }
    SxComponent* getOptionsHolder() const noexcept { return optionsHolder; }
    SxComponent* getBlockingCover() const noexcept { return blockingCover; }

private:
    void removeToolChildren();
    void updateCover();

    SxComponent* blockingCover = nullptr;
    SxComponent* optionsHolder = nullptr;
    LayerManager* layerManager = nullptr;
    SxTool* activeTool = nullptr;
    // The tool buttons on the row (they belong to their tools).
    std::vector<juce::Component::SafePointer<juce::Component>> toolButtons;

    JUCE_DECLARE_NON_COPYABLE (SxToolTabController)
};
