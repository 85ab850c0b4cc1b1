#pragma once

#include "widgets/core/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** A colour swatch button: filled with its colour, lighter or darker under the mouse and while pressed
    (only when the frame colour is not transparent), with a thin black and white frame in style 1. */
class SxColorButton : public juce::Button,
                      public SxUpdateComponent
{
public:
    SxColorButton (const juce::String& name, juce::Colour fillColour, juce::Colour frameColour, int style);

    void update() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The fill for a state, or nothing when that state paints nothing. Pressed: channels 0..89 gain 90,
        90 stays, 91..179 stay, 180..255 lose 90; hover: 0..40 gain 90, 41..129 gain 50, 130..255 lose
        40; alpha kept, 40 where it is 0. */
    static std::optional<juce::Colour> stateFill (juce::Colour fill, juce::Colour frame, bool over, bool down);

    juce::Colour fillColour, frameColour;
    int style;
};
