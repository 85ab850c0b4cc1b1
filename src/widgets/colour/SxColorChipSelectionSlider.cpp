/*
 * Joins a slider with a caption and a colour picker that edits a colour held elsewhere. A pick is
 * written to the bound colour, then announced to the listener, and update finally copies the bound
 * colour back into the picker. The bound pointer may be null, but otherwise must stay valid as
 * long as this control uses it.
 */
#include "widgets/colour/SxColorChipSelectionSlider.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/simple/KitCaption.h"

SxColorChipSelectionSlider::SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& labelText, PackedColor* bound,
                                                        bool dialogMode, bool compact)
    : SxSlider (name, popupParent), boundColour (bound)
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 44");

    label = new juce::Label ("SxLabelSliderLabel", labelText);
    styleKitCaption (*label, 23);
    addAndMakeVisible (label);
    label->setTopLeftPosition (0, 0);

    // The slider ends 55 pixels before the right edge and the picker starts at 45, leaving a gap
    // of 10.
    setBoundsExpression (*slider, "5, 10, left + parent.width - 5 - 50, top + 34");

    picker = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, 0, dialogMode);
    addAndMakeVisible (picker);
    setBoundsExpression (*picker, "parent.width - 1 - 44, 16, left + 44, top + 23");
    picker->callback = this;
    picker->setColourFromPacked (packColor (255, 135, 206, 250)); // light sky blue until the first update

    // Overrides the positions set above: the slider moves up and starts at 60, leaving the caption
    // room on its left.
    if (compact)
    {
        label->setTopLeftPosition (0, 5);
        setBoundsExpression (*slider, "60, 0, parent.width - 5 - 55, top + 34");
        setBoundsExpression (*picker, "parent.width - 1 - 44, 6, left + 44, top + 23");
    }
}

void SxColorChipSelectionSlider::update()
{
    SxSlider::update();
    if (boundColour != nullptr)
        picker->setColourFromPacked (*boundColour);
    picker->repaint();
}

void SxColorChipSelectionSlider::colorChanged (juce::Component*, PackedColor colour)
{
    // Stored before the listener is told, so it already finds the new colour there.
    if (boundColour != nullptr)
        *boundColour = colour;
    if (colourListener != nullptr)
        colourListener->controlChanged (this);
    update();
}
