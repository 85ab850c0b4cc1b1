#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxLabelSlider;

// The labelled sliders of the masked photo layers' "Adjust" pages.
namespace MaskedPageSliders
{
    /** A captioned kit slider (range 0..1, step 0.01) bound to field, reporting to listener. */
    SxLabelSlider* make (const char* name, const juce::String& caption, const juce::String& tooltip, float& field,
                         juce::Slider::Listener& listener);
}
