/*
 * Breaks tooltip text into lines and measures the result, so sizing and painting share one font
 * and width limit.
 */
#include "widgets/lookandfeel/TooltipLayout.h"

namespace
{
    constexpr float maxWidth = 300.0f;
    constexpr float fontHeight = 13.0f;
}

juce::TextLayout TooltipLayout::layout (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    s.append (text, juce::Font (fontHeight, juce::Font::bold), colour);
    juce::TextLayout tl;
    tl.createLayoutWithBalancedLineLengths (s, maxWidth);
    return tl;
}

juce::Point<int> TooltipLayout::windowSize (const juce::String& text)
{
    const auto tl = layout (text, juce::Colours::black);
    // The colour has no effect on size. Fractions are dropped: 100.6 x 15.2 gives 108 x 23.
    return { (int) (tl.getWidth() + 8.0f), (int) (tl.getHeight() + 8.0f) };
}
