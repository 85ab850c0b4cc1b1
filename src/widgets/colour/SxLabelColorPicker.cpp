/*
 * Puts a caption and a colour chip on one row and carries a chosen colour from the chip to the
 * variable behind boundColour. The constructor registers the row as the chip's callback, so a
 * choice arrives in colorChanged, which stores it, tells the owner and redraws through update. The
 * row keeps no colour of its own: the pointed-to value must outlive it, and a null pointer leaves
 * the chip without a bound value.
 */
#include "widgets/colour/SxLabelColorPicker.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/core/SxControlChangedCallback.h"

SxLabelColorPicker::SxLabelColorPicker (const juce::String& name, const juce::String& labelText, PackedColor* bound,
                                        bool large, bool dialogMode)
    : SxComponent (juce::String())
{
    setName (name);
    setBoundsExpression (*this, large ? "0, 0, left + parent.width, top + 60" : "0, 0, left + parent.width, top + 35");
    boundColour = bound;

    label = new juce::Label ("SxLabelColorPickerLabel", labelText);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (label);
    // The compact caption spans parent.width - 217 to parent.width - 27, which leaves 3 pixels
    // before the chip at parent.width - 24.
    setBoundsExpression (*label, large ? "parent.width - 50 - 10 - 150, (parent.height / 2) - 5, left + 150, top + 23"
                                       : "parent.width - (23  - 1) - 5 - 190, 0, left + 190, top + 23");
    label->setJustificationType (juce::Justification::centredRight);
    label->setInterceptsMouseClicks (false, false);

    picker = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, 0, dialogMode);
    addAndMakeVisible (picker);
    setBoundsExpression (*picker, large ? "parent.width - 50 - 1, 10, left + 50, top + 50"
                                        : "parent.width - 23 - 1, 0, left + 23, top + 23");
    picker->callback = this;
    if (boundColour != nullptr)
        picker->setColourFromPacked (*boundColour);
}

void SxLabelColorPicker::update()
{
    if (boundColour != nullptr)
        picker->setColourFromPacked (*boundColour);
    picker->repaint();
}

void SxLabelColorPicker::colorChanged (juce::Component*, PackedColor colour)
{
    // An equal colour stops here, so the owner hears of real changes only.
    if (boundColour == nullptr || *boundColour == colour)
        return;
    *boundColour = colour;
    // The value is stored before this call, so the owner can read it; update comes after and shows
    // whatever the owner has left there.
    if (owner != nullptr)
        owner->controlChanged (this);
    update();
}

void SxLabelColorPicker::buttonClicked (juce::Button*)
{
    if (owner != nullptr)
        owner->controlChanged (this);
}
