#pragma once

#include "widgets/core/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** A flat rounded-rectangle text button (top bar, panels). Its component ID is its name, so sibling
    expressions can name it. Pressed it is filled and outlined at 1.5 in the pressed colours, otherwise
    at 1.0 in the normal ones; hovering does not change it. Colours are packed (see PackedColor.h). */
class SxRoundRectangleButton : public juce::Button,
                               public SxUpdateComponent
{
public:
    SxRoundRectangleButton (const juce::String& name, const juce::String& text, const juce::String& tooltip,
                            int cornerRadius, uint32_t outlineColour, uint32_t pressedOutlineColour,
                            uint32_t fillColour, uint32_t pressedFillColour);
    ~SxRoundRectangleButton() override;

    void update() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The caption, or nullptr for a button without text. */
    juce::Label* label = nullptr;
    juce::String text;
    int cornerRadius;
    uint32_t outlineColour, pressedOutlineColour, fillColour, pressedFillColour;
};
