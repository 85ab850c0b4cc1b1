#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The caption look of the labelled kit rows: 12-point plain, near white, 190 pixels wide, left
    justified, and clicks fall through to the row. */
inline void styleKitCaption (juce::Label& caption, int height)
{
    caption.setFont (juce::Font (12.0f, juce::Font::plain));
    caption.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption.setSize (190, height);
    caption.setJustificationType (juce::Justification::left);
    caption.setInterceptsMouseClicks (false, false);
}
