// GenericAppComponentLayers: the ADJUST pages of the selected layer, its tool panel in the tool bar,
// and the add-layer popovers of the layer panel.

#include "app/GenericAppComponentLayers.h"

#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/LayerController.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/SxComponent.h"
#include "widgets/popover/SxPopoverComboBox.h"
#include "widgets/simple/SxColorComponent.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "widgets/tabs/SxMainTabController.h"
#include "panels/SxToolTabController.h"

namespace
{
    const juce::Colour headingColour (0, 237, 255);
    const juce::Colour groupColour (140, 210, 255);
    const juce::Colour layerColour (250, 250, 250);
    constexpr int headingFont = 18, itemFont = 14;
    // Marks a menu entry as a group. addLayerMenuItemChosen() recognises groups by this ending
    // alone, so a layer's display name must not end in it.
    const juce::String groupSuffix (" >");
}

//==============================================================================================
// The ADJUST pages

void GenericAppComponentLayers::showLayerPages (Layer& layer)
{
    auto* pages = parts.adjustPages;
    if (parts.adjustTitleLabel != nullptr)
        parts.adjustTitleLabel->setText (usesLayerStack() ? "ADJUST : " + layer.getDisplayName() : layer.getDisplayName(),
                                         juce::dontSendNotification);
    layer.getMainUI();
    if (pages == nullptr)
        return;
    // Pages are appended to what is there, so showCataloguePanels() and showLayerControls() clear
    // the pages before they come here.
    for (auto* page : layer.getTabs())
        pages->addPage (page);
    pages->selectPage (layer.getSelectedTabIndex(), false);
    pages->layer = &layer;
    pages->layoutTabs();
}

// Puts the layer's tool panel into the tool bar. When clearsActiveToolWithLayerUI() holds, the
// tool tabs build the row and the panel's pointer is not used; otherwise the panel becomes the
// single child of the tool bar content. With showStripWhenEmpty false, the strip keeps its present
// place and visibility.
void GenericAppComponentLayers::installToolPanel (Layer& layer, bool showStripWhenEmpty)
{
    if (clearsActiveToolWithLayerUI())
    {
        layer.createToolPanel();
        if (showStripWhenEmpty && parts.toolBarStrip != nullptr && parts.toolBarContent != nullptr)
        {
            setBoundsExpression (*parts.toolBarStrip, "0, " + juce::String (parts.topBar->getHeight()) + ", effectControlComponent.left, top+30");
            parts.toolBarStrip->setVisible (true);
            parts.toolBarContent->setVisible (true);
        }
        if (parts.toolTabs != nullptr)
            parts.toolTabs->buildToolRow (true, true);
        return;
    }
    if (parts.toolBarContent == nullptr)
        return;
    // The content deletes the previous panel here, before the layer makes its new one; a pointer
    // to the old panel is dead after this.
    parts.toolBarContent->deleteAllChildren();
    auto* panel = layer.createToolPanel();
    if (panel != nullptr)
    {
        const int w = panel->getWidth();
        parts.toolBarContent->addAndMakeVisible (panel);
        // Centres the panel at its own width: 300 wide in an 800 wide content gives x = 400 - 150
        // = 250 and a right edge of 550. The width is fixed into the expression, so a panel that
        // later changes width needs a new one.
        setBoundsExpression (*panel, "((parent.width / 2) - " + juce::String (w / 2) + "), 0, left + " + juce::String (w)
                                         + ", top+parent.height");
    }
    if (! showStripWhenEmpty || parts.toolBarStrip == nullptr)
        return;
    const auto top = juce::String (parts.topBar->getHeight());
    if (panel != nullptr)
    {
        setBoundsExpression (*parts.toolBarStrip, "0, " + top + ", effectControlComponent.left, top+30");
        parts.toolBarStrip->setVisible (true);
        parts.toolBarContent->setVisible (true);
    }
    else
    {
        // Without a panel the strip is tucked up: the 33 high top bar ends at 33, so the strip
        // spans 3 to 33 behind it and is hidden as well.
        setBoundsExpression (*parts.toolBarStrip, "0, topBar.bottom - 30, effectControlComponent.left, top+30");
        parts.toolBarStrip->setVisible (false);
        parts.toolBarContent->setVisible (false);
    }
}

// Shows the pages and tools of a layer in one go. The old pages go before the new ones are added,
// and panelsWillOpen() and panelsDidOpen() bracket the whole change, so the layer hears of it
// before and after.
void GenericAppComponentLayers::showCataloguePanels (Layer& layer)
{
    layer.panelsWillOpen();
    if (parts.adjustPages != nullptr)
    {
        parts.adjustPages->layer = &layer;
        parts.adjustPages->clearPages();
    }
    showLayerPages (layer);
    installToolPanel (layer, true);
    if (parts.layerPanel != nullptr)
        parts.layerPanel->update();
    layer.panelsDidOpen();
}

// Switches the controls to another layer; nullptr means that none is selected. Every layer from
// index 1 up is told that its panels closed before the new one opens, and the pages are cleared
// before the null check, so an empty selection leaves no old pages behind.
void GenericAppComponentLayers::showLayerControls (Layer* layer)
{
    if (auto* manager = getLayerManager())
        for (int i = 1; i < manager->getNumLayers(); ++i)
            manager->getLayer (i)->panelsClosed();
    if (parts.adjustPages != nullptr)
        parts.adjustPages->clearPages();
    if (layer == nullptr)
    {
        if (parts.adjustTitleLabel != nullptr && usesLayerStack())
            parts.adjustTitleLabel->setText ("ADJUST", juce::dontSendNotification);
        // installToolPanel() is not reached on this path, so the tool row is rebuilt here.
        if (parts.toolTabs != nullptr)
            parts.toolTabs->buildToolRow (true, true);
        return;
    }
    layer->panelsWillOpen();
    showLayerPages (*layer);
    installToolPanel (*layer, false);
    layer->panelsDidOpen();
}

void GenericAppComponentLayers::selectAllInTool()
{
    if (usesLayerStack() && parts.layerPanel != nullptr)
        parts.layerPanel->selectAllLayers();
    else
        GenericAppComponent::selectAllInTool();
}

void GenericAppComponentLayers::refreshLayerPanel()
{
    if (parts.layerPanel == nullptr)
        return;
    // The rows are brought up to date first, so that the scroll looks for the selected row in the
    // current list.
    parts.layerPanel->update();
    parts.layerPanel->scrollToSelectedRow();
}

//==============================================================================================
// The add-layer popovers

void GenericAppComponentLayers::fillAddLayerMenu (SxPopoverComboBox* popover)
{
    if (popover == nullptr)
        return;
    const auto& categories = getCatalogue().getCategories();
    // A single category gets no heading. Headings are disabled items, there to be read and not
    // chosen.
    const bool headings = categories.size() >= 2;
    for (auto& category : categories)
    {
        if (headings)
            popover->addDisabledItem (category.name, headingFont, headingColour);
        for (auto& sub : category.subCategories)
            popover->addItem (sub.name + groupSuffix, itemFont, groupColour);
        for (auto* layer : category.layers)
            popover->addItem (layer->getDisplayName(), itemFont, layerColour);
    }
}

// Works from the item's text, not its index: a group opens a second popover with its layers, while
// a layer's name finds the prototype from which a new layer is made. Display names therefore have
// to be unique for the right prototype to be found.
void GenericAppComponentLayers::addLayerMenuItemChosen (SxPopoverComboBox* popover, int index)
{
    if (popover == nullptr)
        return;
    const auto text = popover->getItemText (index);
    if (text.isEmpty())
        return;
    if (text.endsWith (groupSuffix))
    {
        // The suffix is two characters long, so "Oil >" is looked up as "Oil".
        const auto* group = getCatalogue().findSubCategory (text.dropLastCharacters (groupSuffix.length()));
        auto* anchor = parts.layerPanel != nullptr ? parts.layerPanel->getAddLayerButton() : nullptr;
        if (group == nullptr || anchor == nullptr)
            return;
        // The second popover deletes itself after its report, as the first does.
        auto* second = new SxPopoverComboBox ("addLayerButtonComboBox", 125, 500, 1);
        // The layer panel cannot be null here, since the anchor button came from it.
        second->callback = parts.layerPanel;
        for (auto* layer : group->layers)
            second->addItem (layer->getDisplayName(), itemFont, layerColour);
        second->showPopover (anchor);
        return;
    }
    auto* prototype = getCatalogue().findPrototypeByDisplayName (text);
    if (prototype == nullptr)
        return;
    auto* layer = createLayerFromPrototype (prototype);
    if (layer == nullptr)
        return;
    if (parts.layerPanel != nullptr)
        parts.layerPanel->addLayerRow (layer, -1);
    else if (auto* manager = getLayerManager())
        manager->appendLayer (layer);
    // Invalidated after the layer has joined the stack. The keyboard focus is taken only while the
    // window is showing, as JUCE expects of a component that asks for it.
    layer->invalidate (nullptr);
    if (isShowing())
        grabKeyboardFocus();
}
