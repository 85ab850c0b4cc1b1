#pragma once

#include <juce_graphics/juce_graphics.h>

// Justified and fitted text layout with a line spacing, over the framework's glyph arrangement.

/** The framework's justified layout (lines broken at line ends and at maxWidth, each placed by the
    horizontal justification) with each line advancing by lineSpacing x the font height. */
void addJustifiedTextWithSpacing (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text,
                                  juce::Justification justification, float x, float y, float maxWidth, float lineSpacing);

/** Fits text into a width x height box. Starting at font height trunc(startHeight), while the height is
    above minimumHeight, the text is laid out on unwrapped lines at that height (clamped to 0.1..10000);
    it stops when the layout is narrower than 0.95 width and lower than 0.95 height, or when the next
    height trunc(0.95 h) would be at or below minimumHeight. At the height found the text is laid out
    into glyphs as justified lines of the given width, moved so that the top of its bounds is at y = 0.
    Returns that height, or -1 (nothing laid out) when startHeight is not above minimumHeight. */
float addFittedTextWithSpacing (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text,
                                juce::Justification justification, float startHeight, float minimumHeight,
                                float x, float y, float width, float height, float lineSpacing);
