#include "panels/LayerController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/LayerControllerDelegate.h"
#include "layers/base/LayerItem.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/popover/SxPopoverComboBox.h"
#include "widgets/simple/SxLabel.h"

#include <algorithm>

namespace
{
    constexpr int fadeTimer = 150;
    constexpr int rowGap = 1;

    struct ButtonSpec
    {
        const char* name;
        const char* bounds;
        const char* picture;
        bool keepsProportions;
        const char* tooltip;
    };

    const ButtonSpec buttonSpecs[] = {
        { "addSubLayerButton", "parent.width - 150, -6, left + 35, top + 44", "layer_add_fx", false,
          "Add an effect to the selected layer source" },
        { "addLayerButton", "parent.width - 115, -6, left + 35, top + 44", "layer_add", false,
          "Add a layer using one of the included layer styles" },
        { "removeLayerButton", "parent.width - 80, -6, left + 35, top + 44", "layer_remove", true,
          "Delete the selected layer" },
        { "duplicateLayerButton", "parent.width - 45, -6, left + 35, top + 44", "layer_duplicate", true,
          "Duplicate the chosen layer or reset layers to default" },
    };
}

LayerController::LayerController()
{
    setColor (packedFromColour (juce::Colour (65, 65, 65)));
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

LayerController::~LayerController()
{
    animator.cancelAllAnimations (false);
    for (int id : { 100, fadeTimer, 1000 })
        stopTimer (id);
    deleteAllChildren();
}

void LayerController::update()
{
    if (! isBuilt())
        buildPanel();
    rebuildRows();
}

void LayerController::buildPanel()
{
    if (isBuilt())
        return;
    auto* titleBar = new SxColorComponent();
    titleBar->setComponentID ("titleBar");
    titleBar->setColor (packedFromColour (juce::Colour (65, 65, 65)));
    titleBar->setOpaque (true);
    addAndMakeVisible (titleBar);
    setBoundsExpression (*titleBar, "0,0,parent.width,30");

    auto* title = new SxLabel ({}, {});
    title->setFont (juce::Font (15.0f));
    title->setJustificationType (juce::Justification::centredLeft);
    title->setColour (juce::Label::textColourId, juce::Colours::white);
    title->setText ("LAYERS", juce::dontSendNotification);
    title->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);
    setBoundsExpression (*title, "4, 1, 95, top + 30");

    for (auto& spec : buttonSpecs)
    {
        auto* button = new SxImageButton (spec.name);
        const auto normal = KitArtwork::load ((juce::String (spec.picture) + "_normal_png").toRawUTF8());
        const auto pressed = KitArtwork::load ((juce::String (spec.picture) + "_pressed_png").toRawUTF8());
        button->setImages (false, true, spec.keepsProportions, normal, 1.0f, juce::Colours::transparentBlack, normal, 1.0f,
                           juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack, 0.0f);
        button->addListener (this);
        button->setTooltip (spec.tooltip);
        addAndMakeVisible (button);
        setBoundsExpression (*button, spec.bounds);
        const juce::String name (spec.name);
        if (name == "addSubLayerButton") addSubLayerButton = button;
        else if (name == "addLayerButton") addLayerButton = button;
        else if (name == "removeLayerButton") removeLayerButton = button;
        else duplicateLayerButton = button;
    }

    auto* background = new SxColorComponent();
    background->setName ("layerColorComponent");
    background->setColor (packedFromColour (juce::Colour (77, 77, 77)));
    background->setOpaque (true);
    addAndMakeVisible (background);
    setBoundsExpression (*background, "1, titleBar.bottom, parent.width-1, parent.height-1");

    auto* container = new SxComponent ("layerContainer");
    container->setComponentID ("layerContainer");
    container->setSize (getWidth(), 1000);
    rowContainer = container;

    viewport = new SxScroller ("ImageListScroller");
    viewport->horizontal = false;
    viewport->setComponentID ("scrollerComponent");
    viewport->setScrollBarsShown (true, false);
    viewport->setScrollBarThickness (10);
    viewport->setViewedComponent (container, true);
    container->addMouseListener (viewport, true);
    addAndMakeVisible (viewport);
    setBoundsExpression (*viewport, "1, titleBar.bottom, parent.width-1, parent.height-1");
}

LayerItem* LayerController::makeRow (Layer& layer, int index)
{
    auto row = layer.createLayerItem();
    auto* made = row.release();
    made->panel = this;
    made->setName ("Layer" + juce::String (index));
    return made;
}

void LayerController::rebuildRows()
{
    animator.cancelAllAnimations (false);
    for (int id : { 100, fadeTimer, 1000 })
        stopTimer (id);

    for (auto* row : rows)
        delete row;
    rows.clear();

    if (layerManager != nullptr && isBuilt())
    {
        const int n = layerManager->getNumLayers() - 1;
        int y = 0;
        for (int k = n - 1; k >= 0; --k)
        {
            auto* layer = layerManager->getLayer (k + 1);
            if (layer == nullptr)
                continue;
            auto* row = makeRow (*layer, k);
            setBoundsExpression (*row, "0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (row->getFullHeight()));
            rowContainer->addAndMakeVisible (row);
            row->buildRow();
            row->update();
            rows.push_back (row);
            y += row->getFullHeight() + rowGap;
        }
        std::reverse (rows.begin(), rows.end());
        fitRowContainer (y);
        updateRemoveButton();
        if (rows.empty())
            viewport->setViewPosition (0, 0);
        else
            scrollToSelectedRow();
    }
    updateAddFxButton();
    updateAddLayerButton();
}

int LayerController::totalRowHeight() const
{
    int total = 0;
    for (auto* row : rows)
        total += row->getFullHeight() + rowGap;
    return total;
}

void LayerController::fitRowContainer (int total)
{
    if (! isBuilt())
        return;
    if (total < viewport->getHeight())
        setBoundsExpression (*rowContainer, "0, 0, left + parent.width, top + parent.height");
    else
    {
        rowContainer->setPositioner (nullptr);
        rowContainer->setSize (viewport->getWidth(), total);
    }
}

void LayerController::resized()
{
    if (isBuilt())
        fitRowContainer (totalRowHeight());
}

void LayerController::updateRemoveButton()
{
    if (removeLayerButton == nullptr)
        return;
    bool anySelected = false, onlyCanvas = true;
    for (auto* row : rows)
        if (row->getLayer().isSelected())
        {
            anySelected = true;
            onlyCanvas = onlyCanvas && row->isCanvasRow;
        }
    removeLayerButton->setEnabled (! (anySelected && onlyCanvas));
}

void LayerController::updateAddFxButton()
{
    // FX rows and their registry come with the layer panel's FX work: no FX can be added yet.
    if (addSubLayerButton != nullptr)
    {
        addSubLayerButton->setVisible (false);
        addSubLayerButton->setEnabled (false);
    }
}

void LayerController::updateAddLayerButton()
{
    if (maxLayerCount >= 0 && addLayerButton != nullptr && removeLayerButton != nullptr && duplicateLayerButton != nullptr)
        addLayerButton->setEnabled ((int) rows.size() < maxLayerCount);
}

LayerItem* LayerController::getSelectedRow() const
{
    for (auto* row : rows)
        if (row->getLayer().isSelected())
            return row;
    return nullptr;
}

LayerItem* LayerController::findRow (Layer* layer) const
{
    for (auto* row : rows)
        if (&row->getLayer() == layer)
            return row;
    return nullptr;
}

void LayerController::updateRows()
{
    for (auto* row : rows)
        row->update();
}

LayerItem* LayerController::addLayerRow (Layer* layer, int position)
{
    if (layer == nullptr || layerManager == nullptr || ! isBuilt())
        return nullptr;
    auto* row = makeRow (*layer, (int) rows.size() - 1);
    setBoundsExpression (*row, "0, 1, left + parent.width, top + " + juce::String (row->getCollapsedHeight()));
    rowContainer->addAndMakeVisible (row);
    row->buildRow();
    row->setAlpha (0.0f);

    if (position == -1)
    {
        layerManager->addLayer (layer);
        auto selected = std::find_if (rows.begin(), rows.end(),
                                      [] (LayerItem* r) { return r->getLayer().isSelected() || r->hasSelectedFx(); });
        if (selected != rows.end())
        {
            const auto y = (*selected)->getY();
            setBoundsExpression (*row, "0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (row->getCollapsedHeight()));
            rows.insert (selected + 1, row);
        }
        else
            rows.push_back (row);
    }
    else
    {
        layerManager->appendLayer (layer);
        rows.push_back (row);
    }

    // The bottom row ends frontmost.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        (*it)->toFront (false);

    animateRowsIntoPlace();
    selectRow (row, false, false);
    resized();
    if (maxLayerCount >= 0 && (int) rows.size() >= maxLayerCount && addLayerButton != nullptr)
        addLayerButton->setEnabled (false);
    layer->pushUndoState();
    return row;
}

void LayerController::selectAllLayers()
{
    if (layerManager == nullptr)
        return;
    layerManager->selectLayer (nullptr, true);
    for (auto* row : rows)
    {
        layerManager->selectLayer (&row->getLayer(), false);
        if (delegate != nullptr)
            delegate->layerSelected (nullptr);
        row->update();
    }
    updateAddFxButton();
}

void LayerController::selectLayer (Layer* layer, bool extend)
{
    if (layer == nullptr)
    {
        selectRow (nullptr, extend, false);
        return;
    }
    if (auto* row = findRow (layer))
        selectRow (row, extend, false);
}

void LayerController::selectRow (LayerItem* row, bool extend, bool keepScroll)
{
    if (layerManager == nullptr)
        return;
    if (row == nullptr)
    {
        layerManager->selectLayer (nullptr, true);
        if (delegate != nullptr)
            delegate->layerSelected (nullptr);
        updateRows();
        updateAddFxButton();
        return;
    }

    auto& layer = row->getLayer();
    auto* first = layerManager->getSelectedLayer();
    const bool firstIsStackLayer = first == nullptr || first->getParent() == nullptr;
    if (extend && firstIsStackLayer)
    {
        if (layer.isSelected())
            layerManager->deselectAllExcept (&layer, false);
        else
            layerManager->selectLayer (&layer, false);
        const auto selected = layerManager->getSelectedLayers();
        if (delegate != nullptr)
        {
            if (selected.size() != 1)
                delegate->layerSelected (nullptr);
            else
                delegate->layerSelected (layer.isSelected() ? &layer : selected.front());
        }
        updateRows();
        updateRemoveButton();
    }
    else
    {
        const auto selected = layerManager->getSelectedLayers();
        if (selected.size() == 1 && selected.front() == &layer)
            return;
        layerManager->selectLayer (&layer, true);
        if (delegate != nullptr)
            delegate->layerSelected (&layer);
        updateRows();
        if (removeLayerButton != nullptr)
            removeLayerButton->setEnabled (! row->isCanvasRow);
    }

    updateAddFxButton();
    if (! keepScroll)
        scrollToSelectedRow();
}

void LayerController::scrollToSelectedRow()
{
    auto* row = getSelectedRow();
    if (! isBuilt() || row == nullptr)
        return;
    const auto bounds = rowContainer->getLocalArea (row->getParentComponent(), row->getBounds());
    const auto visible = viewport->getViewArea();
    if (bounds.getY() < visible.getY())
        viewport->setViewPosition (0, bounds.getY());
    else if (bounds.getBottom() > visible.getBottom())
        viewport->setViewPosition (0, juce::jmax (0, bounds.getBottom() - visible.getHeight()));
}

void LayerController::animateRowsIntoPlace()
{
    int y = 0;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    {
        auto* row = *it;
        row->setPositioner (nullptr);
        animator.animateComponent (row, { 0, y, row->getWidth(), row->getFullHeight() }, row->getAlpha(), 150, false, 0, 0.5, 0.5);
        y += row->getFullHeight() + rowGap;
    }
    startTimer (fadeTimer, 175);
}

void LayerController::timerCallback (int timerId)
{
    stopTimer (timerId);
    if (timerId == fadeTimer)
        for (auto* row : rows)
            animator.fadeIn (row, 150);
}

void LayerController::controlChanged (juce::Component* source)
{
    // Without a delegate there is nothing to offer.
    if (source == nullptr || source != addLayerButton || delegate == nullptr)
        return;
    // The popover deletes itself after its report.
    auto* popover = new SxPopoverComboBox ("addLayerButtonComboBox", 125, 500, 1);
    popover->callback = this;
    delegate->fillAddLayerMenu (popover);
    popover->showPopover (addLayerButton);
}

void LayerController::renderNextQuietly()
{
    if (delegate != nullptr)
        delegate->renderNextQuietly();
}

void LayerController::itemSelected (SxPopoverComboBox* popover, int index)
{
    if (delegate != nullptr)
        delegate->addLayerMenuItemChosen (popover, index);
}
