/*
 * Overrides two label events: the wheel handler is deliberately empty, and the editor handler runs
 * the base label's work before notifying.
 */
#include "widgets/lookandfeel/SxSliderLabelComp.h"

#include "framework-adaptations/SliderEditorListener.h"

SxSliderLabelComp::SxSliderLabelComp() : juce::Label ({}, {}) {}

void SxSliderLabelComp::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void SxSliderLabelComp::editorShown (juce::TextEditor* editor)
{
    juce::Label::editorShown (editor);
    // Under a parent that is no slider, nobody is notified.
    if (auto* slider = dynamic_cast<juce::Slider*> (getParentComponent()))
        SliderEditorListener::editorShown (*slider);
}
