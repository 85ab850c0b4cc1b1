/*
 * Builds and refreshes the row of one FX nested under a layer row. buildRow creates the child
 * components, and update later swaps pictures on the existing ones. A click on the visibility
 * toggle arrives in controlChanged, which changes the Layer and redraws from it, so the Layer
 * holds the state and the row only shows it. Presses on the row go to the panel taken from the
 * parent.
 */
#include "layers/base/SubLayerItem.h"

#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/base/SubLayerCenterItem.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"

namespace
{
    const char* const afterTooltip = "Applied after painting, before the parent opacity and mask. The top FX is applied last. "
                                     "Drag to reorder within AFTER.";
    const char* const beforeTooltip = "Applied to the source before painting. The top BEFORE FX is applied last. "
                                      "Drag to reorder within BEFORE.";
}

// parentRow is a reference, so the parent row must outlive this one. Its panel and width are read
// once here; this constructor does not follow later changes of either.
SubLayerItem::SubLayerItem (Layer& fx, LayerItem& parent)
    : LayerItem (fx), parentRow (parent)
{
    panel = parent.panel;
    setSize (parent.getWidth(), fxRowHeight);
}

void SubLayerItem::buildRow()
{
    background = new SxImageComponent ({});
    setBoundsExpression (*background, "0, 0, left + parent.width, top + 26");
    addAndMakeVisible (background);
    background->setImage (KitArtwork::load (layer.isSelected() ? "layer_fx_row_selected_png" : "layer_fx_row_png"));

    nameItem = new SubLayerCenterItem (layer.getLayerName(), this);
    nameItem->buildLabel();
    nameItem->setSize (100, 20);
    addAndMakeVisible (nameItem);
    nameItem->setCentrePosition (130, 14);
    nameItem->owningRow = this;

    stageLabel = new juce::Label ({}, {});
    const bool after = layer.getFxStage() == FxStage::after;
    stageLabel->setFont (juce::Font (9.0f));
    stageLabel->setJustificationType (juce::Justification::centredLeft);
    stageLabel->setColour (juce::Label::textColourId, juce::Colour (70, 70, 70));
    stageLabel->setText (after ? "AFTER" : "BEFORE", juce::dontSendNotification);
    stageLabel->setTooltip (after ? afterTooltip : beforeTooltip);
    // Measured with "AFTER" for both stages, so the two texts start at the same x. With a text
    // width of 27 and a left border of 5 this gives 27 + 10 + 21 = 58, and the 47 wide label ends
    // 11 short of the right edge. The font must be set first.
    const int width = stageLabel->getFont().getStringWidth ("AFTER") + 2 * stageLabel->getBorderSize().getLeft() + 21;
    setBoundsExpression (*stageLabel, "parent.width - " + juce::String (width) + ", 3, left + 47, 23");
    stageLabel->setInterceptsMouseClicks (false, false);
    addChildComponent (stageLabel);
    stageLabel->setVisible (layer.isFxRowEnabled());

    visibilityToggle = new SxImageButton ("layerVisibleCheckbox");
    addAndMakeVisible (visibilityToggle);
    setBoundsExpression (*visibilityToggle, "43, 3, left + 20, top + 20");
    visibilityToggle->setTooltip ("Click to hide or show the chosen layer");
    visibilityToggle->addListener (this);
    updateVisibilityPictures();
}

void SubLayerItem::updateVisibilityPictures()
{
    if (visibilityToggle == nullptr)
        return;
    const auto shown = KitArtwork::load ("layer_visible_png");
    const auto hidden = KitArtwork::load ("layer_hidden_png");
    const auto dimmed = KitArtwork::load ("layer_dimmed_png");
    const bool parentVisible = parentRow.getLayer().isVisible();
    // The first picture stands for the present state and the second for the opposite one, so the
    // pair swaps with the FX's visibility. A visible FX under a hidden parent gets dimmed first
    // and hidden second.
    if (layer.isVisible())
        setToggleImages (parentVisible ? shown : dimmed, hidden);
    else
        setToggleImages (hidden, parentVisible ? shown : dimmed);
}

void SubLayerItem::update()
{
    if (background != nullptr)
        background->setImage (KitArtwork::load (layer.isSelected() ? "layer_fx_row_selected_png" : "layer_fx_row_png"));
    updateVisibilityPictures();
    repaint();
}

void SubLayerItem::controlChanged (juce::Component* source)
{
    if (source != nullptr && source->getName() == "layerVisibleCheckbox")
    {
        layer.setVisible (! layer.isVisible());
        layer.invalidate();
        update();
        // Comes after the flip, so the layer already has its new visibility when the undo state is
        // pushed.
        layer.pushUndoState();
        return;
    }
    LayerItem::controlChanged (source);
}

void SubLayerItem::mouseDown (const juce::MouseEvent&)
{
    if (! isDragging && panel != nullptr)
        panel->selectRow (this, false, false);
}

void SubLayerItem::mouseUp (const juce::MouseEvent& e)
{
    if (! isDragging && panel != nullptr && ! e.mouseWasDraggedSinceMouseDown())
        panel->selectRow (this, false, false);
}
