#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A kit slider's value box: a label that keeps wheel events to itself instead of passing them on. */
class SxSliderLabelComp : public juce::Label
{
public:
    SxSliderLabelComp();
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
};
