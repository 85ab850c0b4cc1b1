/*
 * Rebuilds a row of borrowed tool buttons on demand and keeps track of which tool is active. Each
 * build first detaches what belongs to the tools, deletes what belongs to the row, settles the
 * active tool and then places everything from left to right. Between builds, tool selection
 * changes only swap the option panel in the holder. The cover for the disabled state is put on
 * last, because it works by lying in front of the rest.
 */
#include "panels/SxToolTabController.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "tools/SxTool.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"

#include <algorithm>

namespace
{
    bool holdsTool (const std::vector<SxTool*>& tools, const SxTool* tool)
    {
        return std::find (tools.begin(), tools.end(), tool) != tools.end();
    }
}

SxToolTabController::SxToolTabController (LayerManager* manager)
    : SxComponent (juce::String()), layerManager (manager)
{
}

SxToolTabController::~SxToolTabController()
{
    // Tool buttons and option panels belong to their tools.
    removeToolChildren();
}

// Detaches the option panel and the buttons without deleting them, and has to run before anything
// deletes the row's children. The safe pointers skip buttons that are already gone, and the parent
// check leaves alone a button that has since moved to another parent.
void SxToolTabController::removeToolChildren()
{
    if (optionsHolder != nullptr)
        optionsHolder->removeAllChildren();
    for (auto& button : toolButtons)
        if (button != nullptr && button->getParentComponent() == this)
            removeChildComponent (button.getComponent());
    toolButtons.clear();
}

void SxToolTabController::buildToolRow (bool withLayerTools, bool showOptions)
{
    // Tool buttons leave without being deleted; the row's own pieces (divider, holder, cover) go.
    removeToolChildren();
    deleteAllChildren();
    // Both were children and have just been deleted; updateCover would otherwise delete the old
    // cover a second time.
    optionsHolder = nullptr;
    blockingCover = nullptr;

    auto& app = AppServices::get();
    const auto appTools = app.getAppTools();

    Layer* layer = nullptr;
    if (layerManager != nullptr)
    {
        // A layer's tools count only when exactly one layer is selected and the manager names that
        // same layer; with several selected, the row works as if there were none.
        const auto selected = layerManager->getSelectedLayers();
        if (selected.size() == 1 && layerManager->getSelectedLayer() == selected.front())
            layer = selected.front();
    }
    const std::vector<SxTool*> noTools;
    const auto& layerTools = layer != nullptr ? layer->getTools() : noTools;

    // With no tools at all there is no divider and no option holder, so optionsHolder stays null
    // until a later build.
    if (appTools.empty() && layerTools.empty())
    {
        updateCover();
        return;
    }

    // The active tool survives while it is an application tool or a layer tool other than the last.
    // (Only a listed tool is looked at: one that has gone is never dereferenced.)
    const bool keptAsLayerTool = ! layerTools.empty() && holdsTool (layerTools, activeTool)
                                 && activeTool != layerTools.back();
    if (! holdsTool (appTools, activeTool) && ! keptAsLayerTool)
        activeTool = nullptr;

    // The layer's current tool takes over only if no active tool survived or the surviving one is
    // not selected.
    if (layer != nullptr)
        if (auto* current = layer->getCurrentTool())
            if (activeTool == nullptr || ! activeTool->isSelected())
                activeTool = current;

    // Last resort: the pan tool, then the layer's first tool. It may still end as null, which is
    // why it is tested again below.
    if (activeTool == nullptr)
    {
        activeTool = app.getPanTool();
        if (activeTool == nullptr && ! layerTools.empty())
            activeTool = layerTools.front();
    }

    // Buttons are 24 wide at a pitch of 39, leaving gaps of 15. After three buttons x is 117, so
    // the divider starts at 120 and the option holder at 140.
    int x = 0;
    auto place = [this, &x] (SxTool* tool)
    {
        auto& button = tool->getButton();
        addAndMakeVisible (button);
        toolButtons.emplace_back (&button);
        tool->toolRowCallback = this;
        setBoundsExpression (button, juce::String::formatted ("%d, 3, left + 24, top + 24", x));
        x += 39;
    };
    for (auto* tool : appTools)
        place (tool);
    if (withLayerTools)
        for (auto* tool : layerTools)
            place (tool);

    auto* divider = new SxImageComponent (juce::String());
    divider->setImage (KitArtwork::load ("tool_row_divider_png"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (divider);
    setBoundsExpression (*divider, juce::String::formatted ("%d, 3, left + 2, top + 23", x + 3));

    optionsHolder = new SxComponent ("toolInsideUIComponent");
    addChildComponent (optionsHolder);
    setBoundsExpression (*optionsHolder, juce::String::formatted ("%d, 0, left + parent.width, top + 24 + 3", x + 23));
    optionsHolder->setVisible (showOptions);

    if (activeTool != nullptr)
    {
        // The holder exists by now, in case this call leads back into toolSelectionChanged. Adding
        // the panel afterwards puts it in place even if that emptied the holder.
        app.setActiveTool (activeTool);
        optionsHolder->addAndMakeVisible (activeTool->getOptionPanel());
    }
    updateCover();
}

void SxToolTabController::toolSelectionChanged (SxTool* tool, bool selected)
{
    if (optionsHolder != nullptr)
        optionsHolder->removeAllChildren();
    if (! selected || tool == nullptr)
        return;
    // A layer's tool shows its options below but leaves activeTool as it was; a deselection has
    // returned earlier and does not clear it either.
    if (holdsTool (AppServices::get().getAppTools(), tool))
        activeTool = tool;
    if (optionsHolder != nullptr)
        optionsHolder->addAndMakeVisible (tool->getOptionPanel());
}

void SxToolTabController::enablementChanged()
{
    updateCover();
}

void SxToolTabController::updateCover()
{
    // The cover is made anew each time, so it lands in front of children added since the last one.
    // isEnabled also takes the parents into account.
    delete blockingCover;
    blockingCover = nullptr;
    if (! isEnabled())
    {
        blockingCover = new SxComponent ("blockingComponent");
        addAndMakeVisible (blockingCover);
        setBoundsExpression (*blockingCover, "0, 0, left + parent.width, top + parent.height");
    }
}
