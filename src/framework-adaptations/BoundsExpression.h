#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Layout expressions: "left, top, right, bottom", each a coordinate expression that may name numbers,
// the component's own left/top/width, parent.width/parent.height and siblings by component ID
// ("topBar.bottom + 4"). The framework's RelativeRectangle parses and applies them.

/** Remembers the text in the component's properties, then applies it as the framework does: an
    expression that refers to the parent or a sibling installs a positioner that follows them; a
    numbers-only one removes any positioner and sets the smallest whole-pixel rectangle containing it
    (left and top rounded down, right and bottom rounded up). */
void setBoundsExpression (juce::Component& component, const juce::String& expression);

/** The text of the last setBoundsExpression on the component, kept after later numeric setBounds;
    empty if it was never placed by an expression. */
juce::String getBoundsExpression (const juce::Component& component);
