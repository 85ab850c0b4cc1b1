/*
 * Makes one slider row that edits a float in place: the slider is given a pointer to field, so
 * field has to live as long as the row.
 */
#include "effects/layers/masked/panel/MaskedPageSliders.h"

#include "widgets/sliders/SxLabelSlider.h"

SxLabelSlider* MaskedPageSliders::make (const char* name, const juce::String& caption, const juce::String& tooltip, float& field,
                                        juce::Slider::Listener& listener)
{
    auto* slider = new SxLabelSlider (name, nullptr, caption, 0);
    slider->setComponentID (name);
    slider->slider->setRange (0.0, 1.0, 0.01);
    slider->setValuePointer (&field);
    slider->slider->setTooltip (tooltip);
    slider->addSliderListener (&listener);
    slider->update();
    return slider;
}
