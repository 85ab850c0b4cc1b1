/*
 * Measures the label by laying its text out as a single line of glyphs.
 */
#include "widgets/simple/SxLabel.h"

SxLabel::SxLabel (const juce::String& name, const juce::String& text)
{
    setName (name);
    setText (text, juce::dontSendNotification);
}

void SxLabel::labelHook() {}

int SxLabel::getTextWidth()
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getFont(), getText(), 0.0f, 0.0f);
    // A 43.7-pixel line with a left border of 5 gives 48.
    return (int) glyphs.getBoundingBox (0, -1, true).getWidth() + getBorderSize().getLeft();
}
