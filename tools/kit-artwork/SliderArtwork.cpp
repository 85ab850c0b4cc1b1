// The slider knob and the segment control's slices.

#include "KitPicture.h"

namespace
{
    // Draws the slider knob, the segment control's slices in two heights, and the scrolling
    // strip's gradients and chevrons. Segment ends and middles are cut from one 36-pixel bar: the
    // table gives the full width and an offset, and main.cpp shifts the origin left by that
    // offset, so the drawing function sees the whole bar. Divider slices are drawn at their own
    // 12-pixel width. The two unnamed namespaces are one scope within this source file, so their
    // names must not clash.
    const juce::Colour segmentColour (81, 196, 212);
    constexpr float line = 2.0f;   // one screen pixel at the kit's double density
    constexpr float corner = 6.0f; // about three screen pixels

    // A light round knob with a soft shadow under it.
    void drawKnob (juce::Graphics& g, float w, float h)
    {
        // In the 38-pixel picture the disc is 30 across, with 3 pixels free above and 5 below,
        // which leaves more room on the side where the shadow falls.
        const auto disc = juce::Rectangle<float> (0, 0, w, h).reduced (4.0f).translated (0.0f, -1.0f);
        juce::Path shape;
        shape.addEllipse (disc);
        // The shadow has to come before the disc, which then covers its inner part.
        juce::DropShadow (juce::Colours::black.withAlpha (0.55f), 4, { 0, 2 }).drawForPath (g, shape);
        g.setGradientFill (juce::ColourGradient (juce::Colour (252, 252, 252), disc.getCentreX(), disc.getY(),
                                                 juce::Colour (206, 208, 210), disc.getCentreX(), disc.getBottom(), false));
        g.fillPath (shape);
        g.setColour (juce::Colour (120, 124, 128).withAlpha (0.8f));
        g.strokePath (shape, juce::PathStrokeType (1.5f));
    }

    // A 36-pixel bar cut into a rounded left end, a plain middle and a rounded right end.
    void drawOutlineBar (juce::Graphics& g, float w, float h)
    {
        g.setColour (segmentColour);
        // The stroke is centred on the rectangle, so an inset of half a line puts its outer edge
        // exactly on the picture's edge. The corners end well within the outer 12 pixels, which
        // leaves only the top and bottom lines in the middle slice.
        g.drawRoundedRectangle (line * 0.5f, line * 0.5f, w - line, h - line, corner, line);
    }

    void drawFilledBar (juce::Graphics& g, float w, float h)
    {
        g.setColour (segmentColour);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    }

    // The right slice of a segment that has a neighbour: the outline with a divider at its right edge.
    void drawOutlineDivider (juce::Graphics& g, float w, float h)
    {
        g.setColour (segmentColour);
        // These two lines have the same thickness and rows as the edges in drawOutlineBar, so they
        // continue a plain slice placed to the left. There is no line on the left side for the
        // same reason.
        g.fillRect (0.0f, 0.0f, w, line);
        g.fillRect (0.0f, h - line, w, line);
        g.fillRect (w - line, 0.0f, line, h);
    }

    void drawFilledDivider (juce::Graphics& g, float, float)
    {
        // Fills the slice to its square right edge, where drawFilledBar would round the corners.
        g.fillAll (segmentColour);
    }

    // The last two numbers are the full width and the offset: 0, 12 and 24 take the left, middle
    // and right thirds of 36. Entries without them are drawn at their own width.
    const KitPictureGroup sliderPictures {
        { "slider_knob_png", 38, 38, drawKnob },
        { "segment44_normal_left_png", 12, 44, drawOutlineBar, 36, 0 },
        { "segment44_normal_plain_png", 12, 44, drawOutlineBar, 36, 12 },
        { "segment44_normal_right_png", 12, 44, drawOutlineBar, 36, 24 },
        { "segment44_normal_divider_png", 12, 44, drawOutlineDivider },
        { "segment44_selected_left_png", 12, 44, drawFilledBar, 36, 0 },
        { "segment44_selected_plain_png", 12, 44, drawFilledBar, 36, 12 },
        { "segment44_selected_right_png", 12, 44, drawFilledBar, 36, 24 },
        { "segment44_selected_divider_png", 12, 44, drawFilledDivider },
        { "segment54_normal_left_png", 12, 54, drawOutlineBar, 36, 0 },
        { "segment54_normal_plain_png", 12, 54, drawOutlineBar, 36, 12 },
        { "segment54_normal_right_png", 12, 54, drawOutlineBar, 36, 24 },
        { "segment54_normal_divider_png", 12, 54, drawOutlineDivider },
        { "segment54_selected_left_png", 12, 54, drawFilledBar, 36, 0 },
        { "segment54_selected_plain_png", 12, 54, drawFilledBar, 36, 12 },
        { "segment54_selected_right_png", 12, 54, drawFilledBar, 36, 24 },
        { "segment54_selected_divider_png", 12, 54, drawFilledDivider },
    };
}

// The scrolling segment strip's decoration and arrows.
namespace
{
    void drawVerticalGrey (juce::Graphics& g, float w, float h, int top, int bottom)
    {
        // The levels are given from 0 to 255 and greyLevel takes 0 to 1, so 45 becomes about 0.18.
        // The gradient spans the picture's full height.
        g.setGradientFill (juce::ColourGradient (juce::Colour::greyLevel ((float) top / 255.0f), 0.0f, 0.0f,
                                                 juce::Colour::greyLevel ((float) bottom / 255.0f), 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
    }

    void drawChevron (juce::Graphics& g, float w, float h, bool pointsLeft, juce::Colour colour)
    {
        juce::Path chevron;
        // x0 holds the two open ends and x1 the tip. Pointing left at 60 pixels, the ends are at
        // 37.2 and the tip at 22.8; pointing right swaps them.
        const float x0 = pointsLeft ? w * 0.62f : w * 0.38f;
        const float x1 = pointsLeft ? w * 0.38f : w * 0.62f;
        chevron.startNewSubPath (x0, h * 0.25f);
        chevron.lineTo (x1, h * 0.5f);
        chevron.lineTo (x0, h * 0.75f);
        g.setColour (colour);
        g.strokePath (chevron, juce::PathStrokeType (w * 0.08f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const juce::Colour arrowColour (79, 195, 212);
    const juce::Colour arrowPressedColour (96, 99, 102);

    // The lambdas fix the extra arguments to fit the three-argument drawing form. They read the
    // arrow colours when called, not when the table is built.
    const KitPictureGroup stripPictures {
        { "scrollsegment_topline_png", 224, 4, [] (juce::Graphics& g, float w, float h) { drawVerticalGrey (g, w, h, 45, 18); } },
        { "scrollsegment_background_png", 216, 48, [] (juce::Graphics& g, float w, float h) { drawVerticalGrey (g, w, h, 59, 40); } },
        { "scrollsegment_underline_png", 224, 4, [] (juce::Graphics& g, float w, float h) { drawVerticalGrey (g, w, h, 15, 31); } },
        { "chevron_left_png", 60, 60, [] (juce::Graphics& g, float w, float h) { drawChevron (g, w, h, true, arrowColour); } },
        { "chevron_left_pressed_png", 60, 60, [] (juce::Graphics& g, float w, float h) { drawChevron (g, w, h, true, arrowPressedColour); } },
        { "chevron_right_png", 60, 60, [] (juce::Graphics& g, float w, float h) { drawChevron (g, w, h, false, arrowColour); } },
        { "chevron_right_pressed_png", 60, 60, [] (juce::Graphics& g, float w, float h) { drawChevron (g, w, h, false, arrowPressedColour); } },
    };
}
