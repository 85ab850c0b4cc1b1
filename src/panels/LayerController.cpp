/*
 * Keeps a scrolled list of rows in step with the layers of LayerManager, under a title bar with
 * buttons. rows runs from the bottom layer up while the screen shows its last entry on top, so
 * layout loops go backwards. update builds the panel once and then remakes the rows from the
 * manager; addLayerRow inserts a single row and animates it instead. The selection lives in the
 * layers: selectRow changes it there, tells the delegate and refreshes rows, buttons and scroll
 * position. Row pointers do not survive rebuildRows, so code that rebuilds has to find its row
 * again by layer.
 */
#include "panels/LayerController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "panels/LayerControllerDelegate.h"
#include "layers/base/LayerItem.h"
#include "layers/base/SubLayerItem.h"
#include "core/services/AppServices.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/popover/SxPopoverComboBox.h"
#include "widgets/simple/SxLabel.h"

#include <algorithm>

namespace
{
    constexpr int rowGap = 1;

    // bounds holds left, top, right and bottom expressions; picture is a stem that buildPanel
    // completes with "_normal_png" or "_pressed_png".
    struct ButtonSpec
    {
        const char* name;
        const char* bounds;
        const char* picture;
        bool keepsProportions;
        const char* tooltip;
    };

    // buildPanel assigns the button members by these names, and a name it does not know lands in
    // duplicateLayerButton.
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
    // Animations and timers act on the rows, so they stop before the rows go.
    animator.cancelAllAnimations (false);
    for (int id : { armTimer, fadeTimer, commitTimer })
        stopTimer (id);
    closeFxCallOut();
    if (viewport != nullptr)
        viewport->removeMouseListener (this);
    // The children are made with new and held as plain pointers; this is what frees them.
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
    // The panel hears the rows' mouse events and hands the viewport those that scroll.
    viewport->addMouseListener (this, true);
    viewport->setComponentID ("scrollerComponent");
    viewport->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (viewport);
    setBoundsExpression (*viewport, "1, titleBar.bottom, parent.width-1, parent.height-1");
    viewport->setScrollBarsShown (true, false);
    viewport->setScrollBarThickness (10);
    viewport->setViewedComponent (container, true);
}

LayerItem* LayerController::makeRow (Layer& layer, int index)
{
    auto row = layer.createLayerItem();
    // Ownership leaves the unique_ptr: the caller must put the row in rowContainer, and it is
    // freed by deleteAllChildren in rebuildRows or by removeRow.
    auto* made = row.release();
    made->panel = this;
    made->setName ("Layer" + juce::String (index));
    return made;
}

void LayerController::rebuildRows()
{
    animator.cancelAllAnimations (false);
    for (int id : { armTimer, fadeTimer, commitTimer })
        stopTimer (id);

    // Dropped together with the rows they may point at, so no drag goes on with deleted ones.
    dragShadow = nullptr;
    dragRow = nullptr;
    dragFxRow = nullptr;
    dragFxParent = nullptr;
    if (rowContainer != nullptr)
        rowContainer->deleteAllChildren();
    rows.clear();

    if (layerManager != nullptr && isBuilt())
    {
        // Entry 0 of the manager gets no row. With four entries n is 3, and k = 2, 1, 0 makes rows
        // for entries 3, 2, 1 at growing y, so the top layer is placed first.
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
        // Turned round so that rows[0] is the bottom layer, the order that the rest of the class
        // counts in.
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

// A short list lets the container follow the viewport's size, a long one gets its own height and
// scrolls. For a viewport 400 high, a total of 246 fills 400 and a total of 612 gives 612.
void LayerController::fitRowContainer (int total)
{
    if (! isBuilt())
        return;
    if (total < viewport->getHeight())
        setBoundsExpression (*rowContainer, "0, 0, left + parent.width, top + parent.height");
    else
    {
        // The expression left from a shorter list would otherwise tie the height to the viewport
        // again.
        rowContainer->setPositioner (nullptr);
        rowContainer->setSize (viewport->getWidth(), total);
    }
}

void LayerController::resized()
{
    if (isBuilt())
        fitRowContainer (totalRowHeight());
}

// Disabled just when the selected stack rows are canvas rows and nothing else. No selection keeps
// it enabled, and so does a canvas row selected along with another layer.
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

// Finds the row that a new effect would go to. Layers and effects are counted together and exactly
// one may be selected; a selected effect stands for its parent row, while a layer selected along
// with its own effect counts two and gives nullptr.
LayerItem* LayerController::getFxTargetRow() const
{
    int selected = 0;
    LayerItem* candidate = nullptr;
    for (auto* row : rows)
    {
        if (row->getLayer().isSelected())
        {
            ++selected;
            candidate = row;
        }
        for (auto* fxRow : row->getFxRows())
            if (fxRow->getLayer().isSelected())
            {
                ++selected;
                candidate = row;
            }
    }
    if (selected != 1 || candidate == nullptr)
        return nullptr;
    const auto& layer = candidate->getLayer();
    if (layer.acceptsSubLayers() && (layer.acceptsBeforeFx() || layer.acceptsAfterFx()))
        return candidate;
    return nullptr;
}

bool LayerController::isAddFxEnabled() const
{
    return ! getSubLayerPrototypes().empty() && getFxTargetRow() != nullptr;
}

void LayerController::updateAddFxButton()
{
    if (addSubLayerButton == nullptr)
        return;
    addSubLayerButton->setVisible (! getSubLayerPrototypes().empty());
    addSubLayerButton->setEnabled (isAddFxEnabled());
}

// A negative maxLayerCount means no limit and leaves the button alone. With a limit of 5, four
// rows enable it and five disable it.
void LayerController::updateAddLayerButton()
{
    if (maxLayerCount >= 0 && addLayerButton != nullptr && removeLayerButton != nullptr && duplicateLayerButton != nullptr)
        addLayerButton->setEnabled ((int) rows.size() < maxLayerCount);
}

void LayerController::checkLayerLimit()
{
    if (maxLayerCount >= 0 && (int) rows.size() >= maxLayerCount && addLayerButton != nullptr)
        addLayerButton->setEnabled (false);
}

// A row's effects are asked before the row itself, so a selected effect wins over its layer; among
// several selected layers the lowest comes back.
LayerItem* LayerController::getSelectedRow() const
{
    for (auto* row : rows)
    {
        for (auto* fxRow : row->getFxRows())
            if (fxRow->getLayer().isSelected())
                return fxRow;
        if (row->getLayer().isSelected())
            return row;
    }
    return nullptr;
}

LayerItem* LayerController::findRow (Layer* layer) const
{
    for (auto* row : rows)
    {
        if (&row->getLayer() == layer)
            return row;
        for (auto* fxRow : row->getFxRows())
            if (&fxRow->getLayer() == layer)
                return fxRow;
    }
    return nullptr;
}

int LayerController::indexOf (LayerItem* row) const
{
    const auto found = std::find (rows.begin(), rows.end(), row);
    return found == rows.end() ? -1 : (int) (found - rows.begin());
}

void LayerController::refreshRows()
{
    for (auto* row : rows)
        row->update();
    updateAddFxButton();
}

bool LayerController::hasOpenPhoto() const
{
    return delegate != nullptr && delegate->hasOpenPhoto();
}

void LayerController::pushUndo()
{
    if (delegate != nullptr)
        delegate->recordUndoStep();
}

void LayerController::focusDocument()
{
    if (auto* view = AppServices::get().getDocumentViewComponent())
        if (view->isShowing())
            view->grabKeyboardFocus();
}

// Adds the row without rebuilding the others. Position -1 puts it just above the first selected
// row: with rows A, B, C and B selected, rows becomes A, B, new, C. Without a selection, or for
// another position, whatever its value, it goes to the end, which is the top of the list.
LayerItem* LayerController::addLayerRow (Layer* layer, int position)
{
    if (layer == nullptr || layerManager == nullptr || ! isBuilt())
        return nullptr;
    auto* row = makeRow (*layer, (int) rows.size() - 1);
    setBoundsExpression (*row, "0, 1, left + parent.width, top + " + juce::String (row->getCollapsedHeight()));
    rowContainer->addAndMakeVisible (row);
    row->buildRow();
    // Starts invisible; the move keeps this alpha and the fade timer brings the row in afterwards.
    row->setAlpha (0.0f);

    if (position == -1)
    {
        layerManager->addLayer (layer);
        auto selected = std::find_if (rows.begin(), rows.end(),
                                      [] (LayerItem* r) { return r->getLayer().isSelected() || r->hasSelectedFx(); });
        if (selected != rows.end())
        {
            // The new row starts at the selected row's y, so it slides from there and not from the
            // top.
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
    checkLayerLimit();
    pushUndo();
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
    updateRemoveButton();
    updateAddFxButton();
}

// A layer without a row leaves the selection as it is, while nullptr clears it.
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

// A null row clears the selection whatever extend says. The early returns, for a cleared or
// unchanged selection, skip the scrolling at the end.
void LayerController::selectRow (LayerItem* row, bool extend, bool keepScroll)
{
    if (layerManager == nullptr)
        return;
    if (row == nullptr)
    {
        layerManager->selectLayer (nullptr, true);
        if (delegate != nullptr)
            delegate->layerSelected (nullptr);
        refreshRows();
        updateRemoveButton();
        return;
    }

    auto& layer = row->getLayer();
    auto* fxRow = dynamic_cast<SubLayerItem*> (row);
    if (fxRow != nullptr)
    {
        // An FX of a collapsed layer: its FX rows open first.
        auto& parent = fxRow->getParentRow();
        if (! parent.getLayer().areSubLayersShown())
        {
            parent.getLayer().setSubLayersShown (true);
            parent.updateDisclosure();
            animateRowsIntoPlace();
            resized();
        }
    }

    // Extending works among stack layers: if the first selected layer has a parent, it is an
    // effect, and the new choice replaces the selection instead.
    auto* first = layerManager->getSelectedLayer();
    const bool firstIsStackLayer = first == nullptr || first->getParent() == nullptr;
    if (fxRow == nullptr && extend && firstIsStackLayer)
    {
        if (layer.isSelected())
            layerManager->deselectAllExcept (&layer, false);
        else
            layerManager->selectLayer (&layer, false);
        const auto selected = layerManager->getSelectedLayers();
        // The one layer left need not be the given one, so the front of the list stands in when
        // that is unselected. Two or more, or none, give nullptr.
        if (delegate != nullptr)
        {
            if (selected.size() != 1)
                delegate->layerSelected (nullptr);
            else
                delegate->layerSelected (layer.isSelected() ? &layer : selected.front());
        }
        for (auto* r : rows)
            r->update();
        updateRemoveButton();
    }
    else
    {
        const auto selected = layerManager->getSelectedLayers();
        // Choosing what is already the sole selection returns early, without notice to the
        // delegate. For an effect, the list of selected layers has to be empty and
        // getSelectedLayer has to return that effect.
        const bool alone = fxRow == nullptr ? (selected.size() == 1 && selected.front() == &layer)
                                            : (layer.isSelected() && selected.empty() && first == &layer);
        if (alone)
            return;
        layerManager->selectLayer (&layer, true);
        if (delegate != nullptr)
            delegate->layerSelected (&layer);
        for (auto* r : rows)
            r->update();
        if (removeLayerButton != nullptr)
            removeLayerButton->setEnabled (! row->isCanvasRow);
    }

    updateAddFxButton();
    if (! keepScroll)
        scrollToSelectedRow();
}

void LayerController::removeRowAt (int index)
{
    if (index >= 0 && index < (int) rows.size())
        removeRow (rows[(size_t) index]);
}

void LayerController::removeLayer (Layer* layer)
{
    if (auto* row = findRow (layer))
        removeRow (row);
}

void LayerController::removeRow (LayerItem* row)
{
    if (row == nullptr || layerManager == nullptr)
        return;
    if (auto* fxRow = dynamic_cast<SubLayerItem*> (row))
    {
        auto& parent = fxRow->getParentRow();
        const auto& siblings = parent.getFxRows();
        const auto found = std::find (siblings.begin(), siblings.end(), fxRow);
        if (indexOf (&parent) < 0 || found == siblings.end())
            return;
        const int index = (int) (found - siblings.begin());
        auto& fx = fxRow->getLayer();
        auto& parentLayer = parent.getLayer();
        fx.panelsClosed();
        if (delegate != nullptr)
            delegate->layerSelected (nullptr);
        fx.setSelected (false);
        parentLayer.removeSubLayer (&fx);
        // The rows are rebuilt below: the next selection is found by layer.
        const auto remaining = parentLayer.getSubLayers();
        delete &fx;
        Layer* next = &parentLayer;
        // The effect that moves into the gap, else the last one, else the parent layer: removing
        // index 2 of three leaves two, and min (2, 1) picks index 1.
        if (! remaining.empty())
            next = remaining[(size_t) std::min (index, (int) remaining.size() - 1)];
        // Deletes the old rows, fxRow and parent among them, so from here on just the layers may
        // be used.
        update();
        selectRow (findRow (next), false, false);
        layerManager->invalidateLayer (&parentLayer, true);
        return;
    }

    const int k = indexOf (row);
    if (k < 0)
        return;
    auto& layer = row->getLayer();
    layer.panelsClosed();
    rows.erase (rows.begin() + k);
    // The row refers to its layer, so it goes before the layer does.
    delete row;
    layerManager->deleteLayer (&layer);
    LayerItem* next = nullptr;
    // The row below takes the selection: removing index 3 selects 2. At the bottom, removing index
    // 0 selects the row that moved down into its place.
    if (! rows.empty())
        next = rows[(size_t) (k > 0 ? std::min (k - 1, (int) rows.size() - 1) : 0)];
    selectRow (next, false, false);
    layerManager->notifyStackChanged (nullptr);
    update();
}

void LayerController::scrollToSelectedRow()
{
    auto* row = getSelectedRow();
    if (! isBuilt() || row == nullptr)
        return;
    // A row's bounds count from its own parent, which for an effect row need not be the container.
    const auto bounds = rowContainer->getLocalArea (row->getParentComponent(), row->getBounds());
    const auto visible = viewport->getViewArea();
    // Scrolls by the least amount: with 100 to 400 in view, a row from 380 to 440 moves the view
    // to 440 - 300 = 140.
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
        // Effect rows are laid out before getFullHeight is read for the target bounds.
        row->layoutFxRows();
        row->setPositioner (nullptr);
        animator.animateComponent (row, { 0, y, row->getWidth(), row->getFullHeight() }, row->getAlpha(), 150, false, 0, 0.5, 0.5);
        y += row->getFullHeight() + rowGap;
    }
    // The move takes 150 ms, so the fade begins 25 ms after its end.
    startTimer (fadeTimer, 175);
}

// resized adds up getFullHeight and not the current positions, so the container fits the new total
// while the rows are still moving.
void LayerController::rowHeightsChanged()
{
    animateRowsIntoPlace();
    resized();
}

void LayerController::timerCallback (int timerId)
{
    // JUCE timers repeat, so stopping first makes the timer run once per start.
    stopTimer (timerId);
    if (timerId == fadeTimer)
        for (auto* row : rows)
            animator.fadeIn (row, 150);
    else if (timerId == armTimer)
        reorderArmed = true;
    else if (timerId == commitTimer)
        commitDrop();
}

void LayerController::renderNextQuietly()
{
    if (delegate != nullptr)
        delegate->renderNextQuietly();
}
