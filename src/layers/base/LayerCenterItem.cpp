/*
 * Builds the name pill of a layer row and decides what a click on it does. An edit travels from
 * the label through labelTextChanged to the callback, while a click travels through mouseUp to the
 * row's panel. The label does not exist until buildLabel has run, so setEditable does nothing
 * before that, and clicks are ignored until owningRow is set.
 */
#include "layers/base/LayerCenterItem.h"

#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/base/LayerCenterItemCallback.h"
#include "layers/base/LayerItem.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"
#include "widgets/simple/SxLabel.h"

namespace
{
    const juce::Colour white (255, 255, 255);
    const juce::Colour highlight (142, 210, 219);
}

LayerCenterItem::LayerCenterItem (const juce::String& text, LayerCenterItemCallback* owner)
    : SxComponent (juce::String()), callback (owner), initialText (text)
{
}

LayerCenterItem::~LayerCenterItem()
{
    deleteAllChildren();
}

void LayerCenterItem::buildLabel()
{
    // The pill is added first so that the label is drawn on top of it, and it lets clicks pass
    // through.
    auto* pill = new SxImageComponent ({});
    pill->setImage (KitArtwork::load ("layer_name_pill_png"));
    setBoundsExpression (*pill, "0, 0, left + parent.width, top + parent.height");
    pill->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (pill);

    label = new SxLabel ({}, {});
    label->setText (initialText, juce::dontSendNotification);
    // At 95 by 22 in an item the row sizes to 100 by 20, the label reaches one pixel past the top
    // and bottom edges.
    setBoundsExpression (*label, "3, -1, left + 95, top + 22");
    label->addListener (this);
    addAndMakeVisible (label);
    label->setFont (juce::Font (12.0f));
    label->setJustificationType (juce::Justification::centred);
    label->addMouseListener (this, true);
    label->setColour (juce::Label::textColourId, white);
    label->setColour (juce::Label::backgroundColourId, white.withAlpha ((juce::uint8) 0));
    label->setColour (juce::Label::outlineColourId, white.withAlpha ((juce::uint8) 0));
    label->setColour (juce::TextEditor::backgroundColourId, white.withAlpha ((juce::uint8) 0));
    label->setColour (juce::TextEditor::focusedOutlineColourId, white.withAlpha ((juce::uint8) 0));
    label->setColour (juce::TextEditor::shadowColourId, white.withAlpha ((juce::uint8) 0));
    label->setColour (juce::TextEditor::textColourId, white);
    label->setColour (juce::TextEditor::highlightedTextColourId, white);
    label->setColour (juce::CaretComponent::caretColourId, white);
    label->setColour (juce::TextEditor::highlightColourId, highlight);
}

void LayerCenterItem::setEditable (bool editable)
{
    if (label == nullptr)
        return;
    // A single click edits; losing the focus keeps the typed text.
    label->setEditable (editable, false, false);
}

void LayerCenterItem::labelTextChanged (juce::Label* changed)
{
    if (callback != nullptr && changed != nullptr)
        callback->layerNameEdited (changed->getText());
}

void LayerCenterItem::mouseUp (const juce::MouseEvent& e)
{
    // The label handles a mouse-up before its listeners do, so the click that selects the layer
    // finds the label not yet editable and opens no editor.
    if (owningRow == nullptr || owningRow->isDragging || owningRow->panel == nullptr || e.mouseWasDraggedSinceMouseDown())
        return;
    if (! owningRow->getLayer().isSelected())
        owningRow->panel->selectRow (owningRow, false, false);
}
