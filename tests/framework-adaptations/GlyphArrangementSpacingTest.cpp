/*
 * Checks text laid out with a chosen line spacing, and the search for the largest font height that
 * fits a box. The fitting starts from a large height and shrinks it in truncated 5 % steps until
 * the text is inside 95 % of the box, or gives up with -1 at the minimum. The tests follow the
 * same steps on their own and lay the text out again one step larger to show that the answer is
 * not too small.
 */
#include "framework-adaptations/GlyphArrangementSpacing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    juce::Font dejaVu() { return juce::Font ("DejaVu Sans", 20.0f, juce::Font::plain); }

    // The heights the fitting may answer from a start: trunc(start), then trunc(0.95 h) each step.
    bool isOnShrinkPath (float start, float answer)
    {
        // From 3550 the path is 3372, 3203 and so on. Heights are whole numbers, so the exact
        // comparison is sound, and the loop ends because 1 truncates to 0.
        for (float h = std::trunc (start); h > 0.0f; h = std::trunc (0.95f * h))
            if (h == answer)
                return true;
        return false;
    }
}

TEST (GlyphArrangementSpacing, FittingRefusesAStartAtOrBelowTheMinimum)
{
    // 7.9 is refused as well, because it truncates to 7 and that is already the minimum.
    for (float start : { 7.0f, 7.9f, 3.0f })
    {
        juce::GlyphArrangement glyphs;
        EXPECT_EQ (addFittedTextWithSpacing (glyphs, dejaVu(), "Signature", juce::Justification::left, start, 7.0f, 0, 0, 700, 250, 0.65f), -1.0f)
            << start;
        EXPECT_EQ (glyphs.getNumGlyphs(), 0);
    }
}

TEST (GlyphArrangementSpacing, FittingShrinksByTruncatedStepsIntoTheBoxWithTheTopAtZero)
{
    struct Case { const char* name; const char* text; float w, h, spacing; };
    const Case cases[] = {
        { "one word, wide box", "Signature", 700, 250, 0.65f },
        { "two lines, double spacing", "Anna\nMaria", 700, 250, 1.2f },
        { "tall box", "Jo", 100, 400, 0.65f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::GlyphArrangement glyphs;
        const float h = addFittedTextWithSpacing (glyphs, dejaVu(), c.text, juce::Justification::left, 3550.0f, 7.0f, 0, 0, c.w, c.h, c.spacing);
        ASSERT_GT (h, 7.0f);
        EXPECT_TRUE (isOnShrinkPath (3550.0f, h)) << h;
        ASSERT_GT (glyphs.getNumGlyphs(), 0);
        const auto bounds = glyphs.getBoundingBox (0, -1, true);
        EXPECT_NEAR (bounds.getY(), 0.0f, 0.01f);
        // Fits the targets, and the previous (larger) height did not.
        EXPECT_LT (bounds.getWidth(), 0.95f * c.w + 1.0f);
        EXPECT_LT (bounds.getHeight(), 0.95f * c.h + 1.0f);
        juce::GlyphArrangement larger;
        // Gives a height no smaller than the step before the answer. For h = 95 both 100 and 101
        // shrink to 95, and the formula yields 101. The huge width keeps the box from limiting
        // this layout.
        addJustifiedTextWithSpacing (larger, dejaVu().withHeight (std::ceil (h / 0.95f) + 1.0f), c.text, juce::Justification::left, 0, 0,
                                     500000.0f, c.spacing);
        const auto big = larger.getBoundingBox (0, -1, true);
        // One side over its target is enough, since the fitting has to satisfy both.
        EXPECT_TRUE (big.getWidth() >= 0.95f * c.w || big.getHeight() >= 0.95f * c.h);
    }
}

TEST (GlyphArrangementSpacing, LinesAdvanceBySpacingTimesTheFontHeight)
{
    for (float spacing : { 0.65f, 1.0f, 1.2f })
    {
        juce::GlyphArrangement glyphs;
        const auto font = dejaVu().withHeight (40.0f);
        addJustifiedTextWithSpacing (glyphs, font, "I\nI", juce::Justification::left, 0, 0, 1000, spacing);
        ASSERT_EQ (glyphs.getNumGlyphs(), 3);
        EXPECT_NEAR (glyphs.getGlyph (2).getBaselineY() - glyphs.getGlyph (0).getBaselineY(), spacing * 40.0f, 0.01f) << spacing;
    }
}

TEST (GlyphArrangementSpacing, JustificationPlacesEachLineInTheWidth)
{
    const auto font = dejaVu().withHeight (30.0f);
    float lefts[3];
    const juce::Justification kinds[] = { juce::Justification::left, juce::Justification::horizontallyCentred, juce::Justification::right };
    for (int i = 0; i < 3; ++i)
    {
        juce::GlyphArrangement glyphs;
        addJustifiedTextWithSpacing (glyphs, font, "Ink", kinds[i], 0, 0, 600, 1.0f);
        lefts[i] = glyphs.getBoundingBox (0, -1, true).getX();
    }
    EXPECT_LT (lefts[0], lefts[1]);
    EXPECT_LT (lefts[1], lefts[2]);
    // With its right edge at 600, the short word has to begin beyond 500.
    EXPECT_GT (lefts[2], 500.0f);
}
