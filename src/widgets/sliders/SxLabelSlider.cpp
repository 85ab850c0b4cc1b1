/*
 * Extends the plain slider with a caption, replacing the inner slider's bounds from the base
 * constructor with ones chosen by the layout mode.
 */
#include "widgets/sliders/SxLabelSlider.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/simple/KitCaption.h"
#include "widgets/simple/SxLabel.h"

SxLabelSlider::SxLabelSlider (const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                              int mode)
    : SxSlider (name, popupParent), label (new SxLabel ("SxLabelSliderLabel", labelText)), layoutMode (mode)
{
    setBoundsExpression (*this, layoutMode == 1 ? "0, 0, left + parent.width, top + 34"
                                                : "0, 0, left + parent.width, top + 44");
    styleKitCaption (*label, 23);
    addAndMakeVisible (label);
    label->setTopLeftPosition (0, layoutMode == 1 ? 5 : 0);

    // The caption is styled first, then its text width becomes the slider's left edge: a 60-pixel
    // text gives a slider from x 60 to the container's right edge.
    if (layoutMode == 1)
        setBoundsExpression (*slider, juce::String (label->getTextWidth()) + ", 2, left + parent.width - left, top + 34");
    else
        setBoundsExpression (*slider, "5, 10, left + parent.width - 5, top + 34");
}
