#include "widgets/sliders/SxLabelSlider.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/simple/SxLabel.h"

void SxLabelSlider::styleCaption (juce::Label& caption)
{
    caption.setFont (juce::Font (12.0f, juce::Font::plain));
    caption.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption.setSize (190, 23);
    caption.setJustificationType (juce::Justification::left);
    caption.setInterceptsMouseClicks (false, false);
}

SxLabelSlider::SxLabelSlider (const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                              int mode)
    : SxSlider (name, popupParent), label (new SxLabel ("SxLabelSliderLabel", labelText)), layoutMode (mode)
{
    setBoundsExpression (*this, layoutMode == 1 ? "0, 0, left + parent.width, top + 34"
                                                : "0, 0, left + parent.width, top + 44");
    styleCaption (*label);
    addAndMakeVisible (label);
    label->setTopLeftPosition (0, layoutMode == 1 ? 5 : 0);

    if (layoutMode == 1)
        setBoundsExpression (*slider, juce::String (label->getTextWidth()) + ", 2, left + parent.width - left, top + 34");
    else
        setBoundsExpression (*slider, "5, 10, left + parent.width - 5, top + 34");
}
