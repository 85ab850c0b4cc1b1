// The colour-history picker's buttons and selection ring, and the palette list's frame and delete badge.

#include "KitPicture.h"

namespace
{
    const juce::Colour light (225, 225, 225);
    const juce::Colour bright (120, 190, 255);

    // A round button face with a symbol drawn by the caller in the given colour.
    void drawRoundFace (juce::Graphics& g, float w, float h, juce::Colour ink)
    {
        // The shorter side sets the diameter, so the face stays round in a picture that isn't
        // square: at 45 x 56 it is 41 across, 2 pixels from the sides and 7.5 from top and bottom.
        const float side = juce::jmin (w, h) - 4.0f;
        const auto face = juce::Rectangle<float> (side, side).withCentre ({ w * 0.5f, h * 0.5f });
        g.setColour (juce::Colour (60, 60, 60));
        g.fillEllipse (face);
        g.setColour (ink);
        // Half the stroke width is taken off first, so the rim's outer edge meets the face's edge.
        // The ink stays set on g afterwards, and drawPlus and drawMinus fill their bars with it
        // without setting a colour.
        g.drawEllipse (face.reduced (1.5f), 3.0f);
    }

    void drawPlus (juce::Graphics& g, float w, float h, juce::Colour ink)
    {
        drawRoundFace (g, w, h, ink);
        // At 45 x 56 the arm is 9.9, giving two bars of 19.8 x 4 that cross at the face's centre.
        const float arm = juce::jmin (w, h) * 0.22f, t = 4.0f;
        g.fillRect (juce::Rectangle<float> (2 * arm, t).withCentre ({ w * 0.5f, h * 0.5f }));
        g.fillRect (juce::Rectangle<float> (t, 2 * arm).withCentre ({ w * 0.5f, h * 0.5f }));
    }

    void drawMinus (juce::Graphics& g, float w, float h, juce::Colour ink)
    {
        drawRoundFace (g, w, h, ink);
        const float arm = juce::jmin (w, h) * 0.22f;
        g.fillRect (juce::Rectangle<float> (2 * arm, 4.0f).withCentre ({ w * 0.5f, h * 0.5f }));
    }

    // A circular arrow, as on a reload button.
    void drawReset (juce::Graphics& g, float w, float h, juce::Colour ink)
    {
        const float r = juce::jmin (w, h) * 0.32f;
        const juce::Point<float> c (w * 0.5f, h * 0.5f);
        juce::Path arc;
        // Angles are in radians, clockwise from the top. Running from 0.6 to 5.6 leaves a gap of
        // about 1.28 (some 74 degrees) around the top for the arrow head.
        arc.addCentredArc (c.x, c.y, r, r, 0.0f, 0.6f, 5.6f, true);
        g.setColour (ink);
        g.strokePath (arc, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // Uses the arc's radius and start angle, so the head sits on that end of the arc; change
        // the two angles together. The head's offsets are fixed pixels and don't grow with the
        // picture.
        const auto tip = c.getPointOnCircumference (r, 0.6f);
        juce::Path head;
        head.addTriangle (tip.x - 7.0f, tip.y - 6.0f, tip.x + 7.0f, tip.y - 2.0f, tip.x - 1.0f, tip.y + 8.0f);
        g.fillPath (head);
    }

    void drawRing (juce::Graphics& g, float w, float h)
    {
        const auto area = juce::Rectangle<float> (w, h).reduced (6.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // Both strokes centre on the same outline, so the wider dark one must come first: the
        // white covers 4 pixels either side of it and the dark shows beyond.
        g.drawRoundedRectangle (area, 10.0f, 14.0f);
        g.setColour (juce::Colours::white);
        g.drawRoundedRectangle (area, 10.0f, 8.0f);
    }

    void drawFrame (juce::Graphics& g, float w, float h)
    {
        const auto area = juce::Rectangle<float> (w, h).reduced (3.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        // The shadow goes down before the panel. Its shift equals the margin, so at 220 x 220 it
        // spans 6 to 220 and just fits.
        g.fillRoundedRectangle (area.translated (3.0f, 3.0f), 10.0f);
        g.setColour (juce::Colour (236, 232, 224));
        g.fillRoundedRectangle (area, 10.0f);
        g.setColour (juce::Colour (150, 145, 135));
        g.drawRoundedRectangle (area, 10.0f, 2.0f);
    }

    void drawDeleteBadge (juce::Graphics& g, float w, float h)
    {
        const auto face = juce::Rectangle<float> (w, h).reduced (3.0f);
        g.setColour (juce::Colour (200, 48, 40));
        g.fillEllipse (face);
        g.setColour (juce::Colours::white);
        g.drawEllipse (face.reduced (1.5f), 3.0f);
        // Both axes use these width-based positions, so the cross is centred only in a square
        // picture: 13.8 and 32.2 at 46 x 46.
        const float a = w * 0.3f, b = w * 0.7f;
        g.drawLine (a, a, b, b, 5.0f);
        g.drawLine (a, b, b, a, 5.0f);
    }

    // Each pressed picture differs from its normal one only in the ink passed.
    const KitPictureGroup colourHistoryPictures {
        { "history_add_png", 45, 56, [] (juce::Graphics& g, float w, float h) { drawPlus (g, w, h, light); } },
        { "history_add_pressed_png", 45, 56, [] (juce::Graphics& g, float w, float h) { drawPlus (g, w, h, bright); } },
        { "history_remove_png", 45, 45, [] (juce::Graphics& g, float w, float h) { drawMinus (g, w, h, light); } },
        { "history_remove_pressed_png", 45, 45, [] (juce::Graphics& g, float w, float h) { drawMinus (g, w, h, bright); } },
        { "history_reset_png", 48, 48, [] (juce::Graphics& g, float w, float h) { drawReset (g, w, h, light); } },
        { "history_reset_pressed_png", 48, 48, [] (juce::Graphics& g, float w, float h) { drawReset (g, w, h, bright); } },
        { "history_selection_ring_png", 108, 108, [] (juce::Graphics& g, float w, float h) { drawRing (g, w, h); } },
        { "palette_frame_png", 220, 220, [] (juce::Graphics& g, float w, float h) { drawFrame (g, w, h); } },
        { "palette_delete_png", 46, 46, [] (juce::Graphics& g, float w, float h) { drawDeleteBadge (g, w, h); } },
    };
}
