#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The kit's tooltip text: bold 13, left-justified, balanced lines no wider than 300 pixels. The
// tooltip window is the layout plus 8 each way; the text is drawn from (4, 3).
namespace TooltipLayout
{
    juce::TextLayout layout (const juce::String& text, juce::Colour colour);

    /** Width and height of the tooltip window for a text. */
    juce::Point<int> windowSize (const juce::String& text);
}
