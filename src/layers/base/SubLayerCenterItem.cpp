/*
 * Builds an FX row's name label and registers the item as mouse listener on it, so that presses
 * landing on the text reach the item as well as the label.
 */
#include "layers/base/SubLayerCenterItem.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/simple/SxLabel.h"

void SubLayerCenterItem::buildLabel()
{
    label = new SxLabel ({}, {});
    label->setText (initialText, juce::dontSendNotification);
    setBoundsExpression (*label, "0, 0, left + 95, top + 20");
    label->setFont (juce::Font (12.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colour (52, 52, 52));
    addAndMakeVisible (label);
    label->addMouseListener (this, true);
}
