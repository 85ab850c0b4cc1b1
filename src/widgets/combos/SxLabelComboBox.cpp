/*
 * Puts a caption and a combo box side by side and passes the box's change events to the owner's
 * callback. Items and selection live in the combo box; the row keeps no copy.
 */
#include "widgets/combos/SxLabelComboBox.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/simple/KitCaption.h"
#include "widgets/simple/SxLabel.h"

SxLabelComboBox::SxLabelComboBox (const juce::String& name, const juce::String& labelText, SxComboBoxCallback* cb,
                                  int comboStyle)
    : SxComponent (name)
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 20");
    callback = cb;

    label = new SxLabel ("SxLabelSliderLabel", labelText);
    styleKitCaption (*label, 23);
    addAndMakeVisible (label);
    label->setTopLeftPosition (0, 1);

    comboBox = new SxComboBox (name, comboStyle, false);
    comboBox->setColour (juce::ComboBox::backgroundColourId, juce::Colour (65, 65, 65));
    addAndMakeVisible (comboBox);
    setBoundsExpression (*comboBox, "0, 0, left + parent.width, top + 24");
    comboBox->addListener (this);
    // Replaces the expression above: a caption 80 wide puts the box at 85 and, as left cancels
    // out, its right edge at the row's. The width is measured once, so a later caption change does
    // not move the box.
    setBoundsExpression (*comboBox, juce::String (label->getTextWidth())
                                        + " + 5, 0, left + parent.width - left, top + parent.height");
}

SxLabelComboBox::~SxLabelComboBox()
{
    comboBox->removeListener (this);
}

void SxLabelComboBox::addItem (const juce::String& text, int id)
{
    // JUCE reports 0 for no selection, so 0 cannot name an item.
    if (id != 0 && text.isNotEmpty())
        comboBox->addItem (text, id);
}

void SxLabelComboBox::setSelected (int id)
{
    comboBox->setSelectedId (id, juce::sendNotificationAsync);
}

int SxLabelComboBox::getSelected()
{
    return comboBox->getSelectedId();
}

void SxLabelComboBox::comboBoxChanged (juce::ComboBox* box)
{
    if (callback != nullptr)
        callback->comboBoxChanged (box);
}
