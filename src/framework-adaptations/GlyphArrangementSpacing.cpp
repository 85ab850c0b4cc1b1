/*
 * Lays out text with a line spacing, and finds a fitting font height by trial. Each candidate
 * height goes into a scratch arrangement; only the chosen one reaches the caller's glyphs.
 */
#include "framework-adaptations/GlyphArrangementSpacing.h"

#include <cmath>

void addJustifiedTextWithSpacing (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text,
                                  juce::Justification justification, float x, float y, float maxWidth, float lineSpacing)
{
    // The framework advances each line by height + leading.
    glyphs.addJustifiedText (font, text, x, y, maxWidth, justification, (lineSpacing - 1.0f) * font.getHeight());
}

float addFittedTextWithSpacing (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text,
                                juce::Justification justification, float startHeight, float minimumHeight,
                                float x, float y, float width, float height, float lineSpacing)
{
    // So wide that trial lines break only at the text's own line ends; the final layout wraps at
    // the real width.
    constexpr float unwrapped = 500000.0f;
    const float widthTarget = 0.95f * width, heightTarget = 0.95f * height;
    float fontHeight = std::trunc (startHeight);
    // Written as a negation so that a NaN height also returns here.
    if (! (fontHeight > minimumHeight))
        return -1.0f;

    const auto withHeight = [&font] (float h) { return font.withHeight (juce::jlimit (0.1f, 10000.0f, h)); };
    for (;;)
    {
        juce::GlyphArrangement trial;
        addJustifiedTextWithSpacing (trial, withHeight (fontHeight), text, justification, x, y, unwrapped, lineSpacing);
        const auto bounds = trial.getBoundingBox (0, -1, true);
        if (bounds.getWidth() < widthTarget && bounds.getHeight() < heightTarget)
            break;
        // Whole steps: 30 goes to 28 (from 28.5), then 26 (from 26.6). With a minimumHeight of 26
        // the search stays at 28, even if that does not fit.
        const float next = std::trunc (0.95f * fontHeight);
        if (next <= minimumHeight)
            break;
        fontHeight = next;
    }

    // The arrangement may already hold glyphs, so only the range added here is measured and moved.
    const int first = glyphs.getNumGlyphs();
    addJustifiedTextWithSpacing (glyphs, withHeight (fontHeight), text, justification, x, y, width, lineSpacing);
    const int added = glyphs.getNumGlyphs() - first;
    if (added > 0)
    {
        const auto bounds = glyphs.getBoundingBox (first, added, true);
        glyphs.moveRangeOfGlyphs (first, added, 0.0f, -bounds.getY());
    }
    return fontHeight;
}
