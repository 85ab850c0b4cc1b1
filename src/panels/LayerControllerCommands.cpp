// The layer panel's buttons: the add-layer popover, the FX call-out, remove, and the duplicate popover
// with duplicating, the reset question and saving.

#include "panels/LayerController.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/base/SubLayer.h"
#include "layers/base/SubLayerItem.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "panels/LayerControllerDelegate.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/KitCallOuts.h"
#include "widgets/popover/SxPopoverComboBox.h"
#include "widgets/simple/SxImageComponent.h"

#include <algorithm>

namespace
{
    // Each call-out entry is named with this prefix plus its registry index, and controlChanged
    // reads the index back from the name: "gSubLayerEffectRegistry3" adds the FX at registry index
    // 3.
    const juce::String fxEntryPrefix ("gSubLayerEffectRegistry");
    const juce::Colour entryColour (250, 250, 250);
    constexpr int entryFontHeight = 14;

    // The order is a contract with itemSelected, whose switch acts on the positions 0 to 3. The
    // last entry is left out unless the delegate offers it, so the first three keep their
    // positions either way.
    const char* const duplicateEntries[] = { "Duplicate Layer", "Reset Layers", "Save Layer Preset", "Save Layers as Defaults" };

    // A copy of the layer with the user-given name "<name> copy", or nullptr.
    std::unique_ptr<Layer> makeCopy (const Layer& source)
    {
        auto copy = source.createInstance();
        if (copy == nullptr)
            return nullptr;
        // The name is set after copyFrom, so the "copy" suffix stays whatever copyFrom does to the
        // name.
        copy->copyFrom (&source);
        copy->setLayerName (source.getLayerName() + " copy");
        return copy;
    }
}

// Tells the sources apart by pointer, except for the call-out entries, which have no fields here
// and are known by name. The call-out's own report is handled before the photo check, so it can be
// closed even when no photo is open.
void LayerController::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    if (source == fxCallOut)
    {
        // A click outside closed the call-out: it goes once it has finished reporting.
        closeFxCallOut();
        return;
    }
    if (! hasOpenPhoto())
        return;
    const auto name = source->getName();
    if (name.startsWith (fxEntryPrefix))
        addFxFromCallOut (name.substring (fxEntryPrefix.length()).getIntValue());
    else if (source == addLayerButton && delegate != nullptr)
    {
        // The popover deletes itself after its report.
        auto* popover = new SxPopoverComboBox ("addLayerButtonComboBox", 125, 500, 1);
        // itemSelected receives the reports of both popovers and tells them apart by the name
        // given in the constructor, so the name there and here must match.
        popover->callback = this;
        delegate->fillAddLayerMenu (popover);
        popover->showPopover (addLayerButton);
    }
    else if (source == addSubLayerButton)
        showFxCallOut();
    else if (source == removeLayerButton)
        removeSelected();
    else if (source == duplicateLayerButton)
        showDuplicatePopover();
}

// Does nothing when no call-out is open, so callers need not check first. Ownership of call-out
// and content moves into a posted message, and the fields are free for a new call-out at once.
void LayerController::closeFxCallOut()
{
    if (fxCallOut == nullptr)
        return;
    // Forgotten first: hiding the call-out may report its dismissal back here.
    juce::Component::SafePointer<juce::Component> callOut (fxCallOut);
    // Shared rather than unique because callAsync stores the lambda in a std::function, which
    // needs a copyable capture. The content holds the entry button whose click may still be
    // running, and it lives until the message has deleted the call-out.
    std::shared_ptr<juce::Component> content (fxCallOutContent.release());
    fxCallOut = nullptr;
    AppServices::get().dismissModalPanel (callOut.getComponent());
    // Checked again through the SafePointer, since dismissing the panel may already have deleted
    // the call-out. The later delete is harmless in that case too, because the pointer then reads
    // as null.
    if (callOut != nullptr)
        callOut->setVisible (false);
    // Deleted after the current event: the call-out may be reporting to us right now.
    juce::MessageManager::callAsync ([callOut, content]
    {
        delete callOut.getComponent();
    });
}

// Builds one button per registry prototype, in registry order, and opens them in a call-out
// pointing at the add-FX button. Without prototypes, rows or a target row it does nothing, and a
// call-out that is already open stays.
void LayerController::showFxCallOut()
{
    const auto& registry = getSubLayerPrototypes();
    auto* target = getFxTargetRow();
    if (registry.empty() || rows.empty() || target == nullptr)
        return;
    // Must come before the new content is made: assigning fxCallOutContent destroys what it still
    // holds, which an open call-out would be showing.
    closeFxCallOut();

    fxCallOutContent = std::make_unique<SxComponent> (juce::String());
    auto& content = *fxCallOutContent;
    content.setSize (230, std::max (35 * (int) registry.size(), 50));
    const auto entryImage = KitArtwork::load ("layer_fx_entry_png");
    const auto separatorImage = KitArtwork::load ("layer_fx_separator_png");
    int y = 0;
    for (size_t i = 0; i < registry.size(); ++i)
    {
        auto* entry = new SxImageButton (fxEntryPrefix + juce::String ((int) i));
        entry->setImages (false, true, false, entryImage, 0.0f, juce::Colours::transparentBlack, entryImage, 0.9f,
                          juce::Colours::transparentBlack, entryImage, 1.0f, juce::Colours::transparentBlack, 0.0f);
        entry->addListener (this);
        content.addAndMakeVisible (entry);
        entry->setBounds (0, y, content.getWidth(), 32);
        // FX that the target layer does not accept stay listed but cannot be clicked, so the entry
        // positions still match the registry.
        entry->setEnabled (target->getLayer().acceptsFx (registry[i]));

        auto* label = new juce::Label (fxEntryPrefix + "Label" + juce::String ((int) i), registry[i]->getDisplayName());
        label->setFont (juce::Font ((float) entryFontHeight));
        label->setColour (juce::Label::textColourId, entryColour);
        label->setJustificationType (juce::Justification::centred);
        // The label covers the whole button, so without this it would swallow the clicks meant for
        // the entry.
        label->setInterceptsMouseClicks (false, false);
        entry->addAndMakeVisible (label);
        label->setBounds (entry->getLocalBounds());

        auto* separator = new SxImageComponent ({});
        separator->setImage (separatorImage, juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks (false, false);
        content.addAndMakeVisible (separator);
        separator->setBounds (3, y + 37, content.getWidth(), separatorImage.getHeight() / 2);
        y += 37;
    }

    auto* main = AppServices::get().getMainComponent();
    auto* window = main != nullptr ? main->getTopLevelComponent() : getTopLevelComponent();
    KitCallOuts::Request request;
    request.content = &content;
    // The button's area is converted to window coordinates because the window is the call-out's
    // parent.
    request.target = window->getLocalArea (addSubLayerButton, addSubLayerButton->getLocalBounds());
    request.parent = window;
    request.placementOption = 0;
    request.owner = this;
    // When no call-out comes back, the content stays in fxCallOutContent and is replaced the next
    // time this method runs.
    fxCallOut = KitCallOuts::getFactory()->open (request);
    if (fxCallOut != nullptr)
        AppServices::get().showModalPanel (fxCallOut, 0);
    resized();
}

// Makes a fresh instance from the registry prototype and hands it to the target row. The instance
// stays owned here until addFx returns a row, so every early return deletes it.
void LayerController::addFxFromCallOut (int registryIndex)
{
    auto* target = getFxTargetRow();
    closeFxCallOut();
    const auto& registry = getSubLayerPrototypes();
    if (target == nullptr || registryIndex < 0 || registryIndex >= (int) registry.size())
        return;
    auto instance = registry[(size_t) registryIndex]->createInstance();
    if (dynamic_cast<SubLayer*> (instance.get()) == nullptr)
        return;
    auto* fx = instance.get();
    auto* newRow = target->addFx (fx, -1);
    if (newRow == nullptr)
        return;
    instance.release();
    selectRow (newRow, false, false);
    fx->invalidate();
    resized();
    pushUndo();
}

// A selected FX takes precedence: the first one found is removed alone, and selected layers stay.
// Otherwise all selected layers go, the canvas row excepted.
void LayerController::removeSelected()
{
    std::vector<LayerItem*> collected;
    for (auto* row : rows)
    {
        for (auto* fxRow : row->getFxRows())
            if (fxRow->getLayer().isSelected())
            {
                removeRow (fxRow);
                resized();
                pushUndo();
                // The loops cannot go on after removeRow, which rebuilds the rows they are walking
                // through.
                return;
            }
        if (row->getLayer().isSelected() && ! row->isCanvasRow)
            collected.push_back (row);
    }

    if (collected.size() >= 2)
    {
        // Removed by hand instead of through removeRow, whose rebuild would leave the remaining
        // pointers in collected dangling. The layer reference is taken before the row is deleted,
        // and the layer goes last because the row refers to it.
        for (auto* row : collected)
        {
            auto& layer = row->getLayer();
            layer.panelsClosed();
            rows.erase (std::find (rows.begin(), rows.end(), row));
            delete row;
            layerManager->deleteLayer (&layer);
        }
        selectRow (rows.empty() ? nullptr : rows.back(), false, false);
        layerManager->notifyStackChanged (nullptr);
        update();
    }
    else if (collected.size() == 1)
        removeRow (collected.front());

    resized();
    if (maxLayerCount >= 0 && (int) rows.size() < maxLayerCount && addLayerButton != nullptr)
        addLayerButton->setEnabled (true);
    pushUndo();
}

void LayerController::showDuplicatePopover()
{
    const auto extras = delegate != nullptr ? delegate->getExtraMenuItems() : juce::StringArray();
    auto* popover = new SxPopoverComboBox ("duplicateLayerPopoverBox", 150, 150 + 35 * extras.size(), 0);
    popover->callback = this;

    bool noLayer = true;
    for (auto* row : rows)
        if (row->getLayer().isSelected() && ! row->isCanvasRow)
            noLayer = false;
    const bool fxSelected = dynamic_cast<SubLayerItem*> (getSelectedRow()) != nullptr;
    // For an FX the target row decides, for layers whether a non-canvas row is selected. The limit
    // counts layer rows, so with 10 rows and a limit of 10 a layer cannot be duplicated but an FX
    // still can.
    const bool blocked = fxSelected ? getFxTargetRow() == nullptr : noLayer;
    const bool limitReached = ! fxSelected && maxLayerCount >= 0 && (int) rows.size() >= maxLayerCount;

    const int count = delegate != nullptr && delegate->offersSavingLayersAsDefaults() ? 4 : 3;
    for (int i = 0; i < count; ++i)
        popover->addItem (duplicateEntries[i], entryFontHeight, entryColour);
    popover->setItemEnabled (duplicateEntries[0], ! (blocked || limitReached));
    popover->setItemEnabled (duplicateEntries[2], ! blocked);
    // Extras exist only when there is a delegate, so it needs no null check in this loop.
    for (int i = 0; i < extras.size(); ++i)
    {
        popover->addItem (extras[i], entryFontHeight, entryColour);
        popover->setItemEnabled (extras[i], delegate->isExtraMenuItemEnabled (i));
    }
    popover->showPopover (duplicateLayerButton);
}

void LayerController::itemSelected (SxPopoverComboBox* popover, int index)
{
    if (popover == nullptr || delegate == nullptr)
        return;
    if (popover->getName() == "addLayerButtonComboBox")
    {
        delegate->addLayerMenuItemChosen (popover, index);
        return;
    }
    if (popover->getName() != "duplicateLayerPopoverBox")
        return;
    if (index >= 0 && index < popover->getNumItems())
    {
        // Extras are matched by text before the switch looks at the index. With three fixed
        // entries the first extra has index 3, which the switch would take for saving the
        // defaults.
        const auto extra = delegate->getExtraMenuItems().indexOf (popover->getItemText (index));
        if (extra >= 0)
        {
            delegate->extraMenuItemChosen (extra);
            return;
        }
    }
    switch (index)
    {
        case 0: duplicateSelected(); break;
        case 1: askToResetLayers(); break;
        case 2: delegate->saveSelectedLayersAsPreset(); break;
        case 3: delegate->saveLayersAsDefaultsChosen(); break;
        default: break;
    }
}

// Handles three cases in order: an FX as the first selected row, two or more selected layers, then
// a single layer. The limit is tested here for the single layer as well as in the popover.
void LayerController::duplicateSelected()
{
    if (layerManager == nullptr)
        return;
    auto* row = getSelectedRow();
    if (auto* fxRow = dynamic_cast<SubLayerItem*> (row))
    {
        duplicateFx (*fxRow);
        return;
    }
    if (layerManager->getSelectedLayers().size() >= 2)
    {
        duplicateLayers();
        return;
    }
    if (row == nullptr || row->isCanvasRow || (maxLayerCount >= 0 && (int) rows.size() >= maxLayerCount))
        return;

    const auto selected = std::find_if (rows.begin(), rows.end(), [] (LayerItem* r) { return r->getLayer().isSelected(); });
    if (selected != rows.end())
    {
        // With k = 2 in five rows, the copy's row gets index 3 and the old rows 3 and 4 become 4
        // and 5.
        const int k = (int) (selected - rows.begin());
        auto copy = makeCopy ((*selected)->getLayer());
        if (copy != nullptr)
        {
            auto* layer = copy.release();
            layerManager->insertLayerAt (layer, k + 1);
            auto* newRow = makeRow (*layer, (int) rows.size() - 1);
            setBoundsExpression (*newRow, "0, 1, left + parent.width, top + " + juce::String (newRow->getCollapsedHeight()));
            rowContainer->addAndMakeVisible (newRow);
            newRow->buildRow();
            newRow->setAlpha (0.0f);
            rows.insert (rows.begin() + k + 1, newRow);
            // Raising the rows from last to first leaves the first row frontmost: for A, B, C the
            // final order from the front is A, B, C. Passing false keeps the keyboard focus where
            // it is.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                (*it)->toFront (false);
            animateRowsIntoPlace();
            selectRow (newRow, false, false);
            resized();
            layer->invalidate();
        }
    }
    checkLayerLimit();
    pushUndo();
    focusDocument();
}

// Gives the copy to the same parent row, passing the original's index as the position. The copy is
// released only once a row exists, so a refused copy is deleted here.
void LayerController::duplicateFx (SubLayerItem& row)
{
    auto& parent = row.getParentRow();
    auto& fx = row.getLayer();
    if (! parent.getLayer().acceptsFx (&fx))
        return;
    auto copy = makeCopy (fx);
    // The cast also yields null when makeCopy returned nothing, so one test covers both failures.
    if (dynamic_cast<SubLayer*> (copy.get()) == nullptr)
        return;
    const auto& siblings = parent.getFxRows();
    const int j = (int) (std::find (siblings.begin(), siblings.end(), &row) - siblings.begin());
    auto* newRow = parent.addFx (copy.get(), j);
    if (newRow == nullptr)
        return;
    auto* added = copy.release();
    selectRow (newRow, false, false);
    added->invalidate();
    resized();
    pushUndo();
}

void LayerController::duplicateLayers()
{
    std::vector<LayerItem*> collected;
    for (auto* row : rows)
        if (row->getLayer().isSelected() && ! row->isCanvasRow)
            collected.push_back (row);
    for (auto* row : collected)
        layerManager->deselectAllExcept (&row->getLayer(), false);
    // addLayerRow with nothing selected puts the first copy at the top, and each later one above it.
    std::vector<Layer*> sources;
    // Layers are collected instead of rows, so the copying loop does not depend on row pointers
    // while addLayerRow changes the rows.
    for (auto* row : collected)
        sources.push_back (&row->getLayer());
    for (auto* source : sources)
        if (auto copy = makeCopy (*source))
            addLayerRow (copy.release(), -1);
    if (! sources.empty())
        layerManager->invalidateLayersAbove (sources.front(), true);
    animateRowsIntoPlace();
    resized();
    checkLayerLimit();
    pushUndo();
    focusDocument();
}

void LayerController::askToResetLayers()
{
    // The box returns at once and answers later, when the panel may be gone; the SafePointer then
    // reads as null and the answer is dropped. Result 1 is OK, and Cancel gives 0.
    juce::Component::SafePointer<LayerController> panel (this);
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, "Reset Layers?",
                                        "This will clear your layers and set them to the defaults", "OK", "Cancel", this,
                                        juce::ModalCallbackFunction::create ([panel] (int result)
                                        {
                                            if (result == 1 && panel != nullptr && panel->delegate != nullptr)
                                                panel->delegate->resetLayersToDefaults();
                                        }));
}
