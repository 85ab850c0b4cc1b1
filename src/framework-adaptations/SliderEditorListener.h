#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider listener that also hears when the slider's value box starts editing. The framework's
    Slider::Listener has no such call, so the listeners that want it are added through add (which also
    adds them to the slider's own listeners) and the value box calls editorShown when its editor
    appears (the kit's value box, SxSliderLabelComp, does). */
class SliderEditorListener : public juce::Slider::Listener
{
public:
    /** The value box of the slider started editing. Nothing by default. */
    virtual void sliderEditorShown (juce::Slider*) {}

    /** Adds the listener to the slider's framework listeners and to those told of editing (each once). */
    static void add (juce::Slider& slider, juce::Slider::Listener* listener);

    /** Removes the listener from both lists. */
    static void remove (juce::Slider& slider, juce::Slider::Listener* listener);

    /** Calls sliderEditorShown on the listeners added through add that are SliderEditorListeners, last
        added first, stopping when the slider is deleted during the calls. */
    static void editorShown (juce::Slider& slider);
};
