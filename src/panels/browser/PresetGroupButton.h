#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The style browser's group button: the hide arrow in its left 41 pixels and the current group's
    name beside it in bold, dimmed while hovered (0.75), pressed (0.5) or disabled (0.4). */
class PresetGroupButton : public juce::Button
{
public:
    PresetGroupButton();

    /** The button's width for these group names: 80 without groups or for short names, else the
        widest name's width (bold, height 14) capped at 154, plus 46. */
    static int widthForNames (const juce::StringArray& names);
    static juce::Font textFont();

    void paintButton (juce::Graphics& g, bool over, bool down) override;

    juce::Colour textColour { 230, 230, 230 };   // on the dark tab bar
};
