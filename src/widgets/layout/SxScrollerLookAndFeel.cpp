/*
 * Draws a scroller's bar as a filled background with a pill-shaped thumb, and gives JUCE the sizes
 * it lays the bar out by. The button method is empty, yet getScrollbarButtonSize still reserves
 * the buttons' length.
 */
#include "widgets/layout/SxScrollerLookAndFeel.h"

void SxScrollerLookAndFeel::drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) {}

void SxScrollerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                           bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.setColour (bar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect (x, y, width, height);

    // With no thumb to show, only the background is painted.
    if (thumbSize <= 0)
        return;
    // A bar over 15 pixels thick insets its thumb by 2, a thinner one by 1: at 16 pixels the thumb
    // is 12 across with a corner radius of 6.
    const int indent = juce::jmin (width, height) > 15 ? 1 : 0;
    const float t = (float) (indent + 1);
    const auto thumbArea = vertical ? juce::Rectangle<float> ((float) x, (float) thumbStart, (float) width, (float) thumbSize)
                                    : juce::Rectangle<float> ((float) thumbStart, (float) y, (float) thumbSize, (float) height);
    const auto thumbBounds = thumbArea.reduced (t);
    const float thickness = vertical ? thumbBounds.getWidth() : thumbBounds.getHeight();
    juce::Path thumb;
    thumb.addRoundedRectangle (thumbBounds, thickness * 0.5f);

    g.setColour (bar.findColour (juce::ScrollBar::thumbColourId));
    g.fillPath (thumb);

    // A soft shade over the half of the bar away from its origin edge.
    const float across = vertical ? (float) width : (float) height;
    const float origin = vertical ? (float) x : (float) y;
    const auto shadeFrom = origin + across * 0.6f;
    const auto shadeTo = origin + across;
    const auto dark = juce::Colours::black.withAlpha ((juce::uint8) 0x10);
    juce::ColourGradient shade = vertical
                                     ? juce::ColourGradient (dark, shadeFrom, 0.0f, juce::Colours::transparentBlack, shadeTo, 0.0f, false)
                                     : juce::ColourGradient (dark, 0.0f, shadeFrom, juce::Colours::transparentBlack, 0.0f, shadeTo, false);
    {
        // Before shadeFrom the gradient stays at its dark end, so without this clip the near half
        // would be tinted too. Subtracting width / 2 gives an odd pixel to the shaded half: 15
        // splits into 7 and 8.
        juce::Graphics::ScopedSaveState state (g);
        if (vertical)
            g.reduceClipRegion (x + width / 2, y, width - width / 2, height);
        else
            g.reduceClipRegion (x, y + height / 2, width, height - height / 2);
        g.setGradientFill (shade);
        g.fillPath (thumb);
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
    g.strokePath (thumb, juce::PathStrokeType (0.4f));
}

int SxScrollerLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    // Twice the bar's thickness: a 16 x 200 bar has a thumb of at least 32.
    return 2 * juce::jmin (bar.getWidth(), bar.getHeight());
}

int SxScrollerLookAndFeel::getDefaultScrollbarWidth()
{
    return 0;
}

int SxScrollerLookAndFeel::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    // The thickness plus 2, so 18 for a bar 16 wide.
    return 2 + (bar.isVertical() ? bar.getWidth() : bar.getHeight());
}
