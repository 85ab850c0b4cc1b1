#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A kit slider's value box: a label that keeps wheel events to itself instead of passing them on, and
    tells its slider's editor listeners when its editor appears (SliderEditorListener). */
class SxSliderLabelComp : public juce::Label
{
public:
    SxSliderLabelComp();
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

protected:
    void editorShown (juce::TextEditor*) override;
};
