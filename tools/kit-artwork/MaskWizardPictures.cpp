// The selective-mask wizard's pictures: the strip behind each row of tools, the reset, auto-select,
// randomise, invert and info buttons (48 x 48, shown at 24 x 24), and the three tip pages drawn at
// 1360 x 954 (shown at 680 x 477): a painted scene with a subject, the marks a person paints over it and
// the blue selection that follows.

#include "KitPicture.h"

#include <cmath>

namespace
{
    const juce::Colour ink (226, 226, 226);
    const juce::Colour keep (40, 210, 80);
    const juce::Colour removeRed (235, 60, 50);
    const juce::Colour tint (60, 110, 255);

    void drawStrip (juce::Graphics& g, float w, float h)
    {
        juce::ColourGradient shade (juce::Colour (74, 74, 74), 0.0f, 0.0f, juce::Colour (54, 54, 54), 0.0f, h, false);
        g.setGradientFill (shade);
        // Fill and outline use the same rectangle and corner radius (about 17 at a height of 94),
        // so the dark line follows the edge of the fill exactly.
        g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, h * 0.18f);
        g.setColour (juce::Colour (36, 36, 36));
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, h * 0.18f, 1.5f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        // A faint highlight one pixel high, just under the top outline. The row is a whole pixel
        // number, so it stays at 3 whatever the strip's height.
        g.drawHorizontalLine (3, 4.0f, w - 4.0f);
    }

    // The width is in pixels, so callers scale it themselves.
    juce::PathStrokeType pen (float width) { return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded }; }

    void drawReset (juce::Graphics& g, float w, float h)
    {
        const float c = w * 0.5f, r = w * 0.3f;
        g.setColour (ink);
        // Two arcs half a turn apart chase each other. Each covers 2.3 radians of its 3.14, and
        // the 0.84 left over is the gap into which the arrowhead reaches.
        for (int half = 0; half < 2; ++half)
        {
            const float start = (float) half * juce::MathConstants<float>::pi + 0.35f;
            juce::Path arc;
            arc.addCentredArc (c, h * 0.5f, r, r, 0.0f, start, start + 2.3f, true);
            g.strokePath (arc, pen (w * 0.08f));
            const float end = start + 2.3f;
            // Arc angles run clockwise from the top, so a point on the circle is (sin, -cos)
            // rather than the usual (cos, sin). Its derivative (cos, sin) is the direction of
            // travel, and (sin, -cos) points away from the centre.
            const juce::Point<float> tip (c + r * std::sin (end), h * 0.5f - r * std::cos (end));
            const juce::Point<float> along (std::cos (end), std::sin (end));
            const juce::Point<float> out (std::sin (end), -std::cos (end));
            juce::Path head;
            // The head's point lies 0.12 of the width ahead of the arc's end, and its base 0.04
            // behind it, so the base overlaps the stroke and no gap shows.
            head.addTriangle (tip + along * (w * 0.12f), tip + out * (w * 0.1f) - along * (w * 0.04f),
                              tip - out * (w * 0.1f) - along * (w * 0.04f));
            g.fillPath (head);
        }
    }

    void drawAutoSelect (juce::Graphics& g, float w, float h)
    {
        const auto frame = juce::Rectangle<float> (w * 0.2f, h * 0.2f, w * 0.6f, h * 0.6f);
        g.setColour (ink);
        // Dash and gap lengths alternate, 3.84 and 2.88 pixels at 48. The 2 passed below is the
        // number of entries in this array and has to change with it.
        const float dashes[] = { w * 0.08f, w * 0.06f };
        juce::Path outline;
        outline.addRectangle (frame);
        juce::Path dashed;
        juce::PathStrokeType (w * 0.05f).createDashedStroke (dashed, outline, dashes, 2);
        // createDashedStroke returns the outlines of the dashes, so the result is filled and not
        // stroked.
        g.fillPath (dashed);
        const float s = w * 0.14f;
        // The handles are centred on the corners and cover whatever part of a dash falls there.
        for (const auto corner : { frame.getTopLeft(), frame.getTopRight(), frame.getBottomLeft(), frame.getBottomRight() })
            g.fillRect (corner.x - s * 0.5f, corner.y - s * 0.5f, s, s);
        g.setColour (tint);
        g.fillEllipse (w * 0.38f, h * 0.36f, w * 0.24f, h * 0.3f);
    }

    void drawDice (juce::Graphics& g, float w, float h)
    {
        // The angle is in radians and turns the die about its own centre. pips has to be 1 to 5,
        // because counts has five entries.
        auto die = [&] (float x, float y, float size, float angle, int pips)
        {
            // The saved state is restored when the lambda returns, so the first die's rotation
            // does not carry over to the second.
            juce::Graphics::ScopedSaveState save (g);
            g.addTransform (juce::AffineTransform::rotation (angle, x + size * 0.5f, y + size * 0.5f));
            g.setColour (ink);
            g.fillRoundedRectangle (x, y, size, size, size * 0.2f);
            g.setColour (juce::Colour (50, 50, 50));
            const float d = size * 0.18f;
            const juce::Point<float> spots[] = { { 0.5f, 0.5f }, { 0.27f, 0.27f }, { 0.73f, 0.73f }, { 0.73f, 0.27f }, { 0.27f, 0.73f } };
            // Row pips - 1 lists the indices into spots: for 3 it is the centre, top left and
            // bottom right. Shorter rows are padded with zeros, and counts ends the loop before
            // the padding is read.
            const int use[6][5] = { { 0 }, { 1, 2 }, { 0, 1, 2 }, { 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 } };
            const int counts[] = { 1, 2, 3, 4, 5 };
            for (int i = 0; i < counts[pips - 1]; ++i)
            {
                const auto p = spots[use[pips - 1][i]];
                g.fillEllipse (x + p.x * size - d * 0.5f, y + p.y * size - d * 0.5f, d, d);
            }
        };
        die (w * 0.08f, h * 0.3f, w * 0.42f, -0.25f, 5);
        die (w * 0.5f, h * 0.18f, w * 0.38f, 0.3f, 3);
    }

    void drawInvert (juce::Graphics& g, float w, float h)
    {
        const auto box = juce::Rectangle<float> (w * 0.2f, h * 0.2f, w * 0.6f, h * 0.6f);
        juce::Path half;
        // These corners make the lower right half, split along the diagonal from top right to
        // bottom left.
        half.addTriangle (box.getTopRight(), box.getBottomRight(), box.getBottomLeft());
        g.setColour (ink);
        g.fillPath (half);
        g.drawRect (box, w * 0.05f);
    }

    void drawInfo (juce::Graphics& g, float w, float h)
    {
        g.setColour (ink);
        g.drawEllipse (w * 0.14f, h * 0.14f, w * 0.72f, h * 0.72f, w * 0.06f);
        g.fillEllipse (w * 0.455f, h * 0.27f, w * 0.09f, h * 0.09f);
        g.fillRoundedRectangle (w * 0.46f, h * 0.42f, w * 0.08f, h * 0.3f, w * 0.03f);
    }

    // The tip scene: a warm ground with a painted flower as the subject.
    juce::Path subjectShape (float w, float h)
    {
        juce::Path flower;
        // Both axes use a radius taken from the height, so the flower stays round on a wide page:
        // r is 190.8 at 954.
        const float cx = w * 0.5f, cy = h * 0.5f, r = h * 0.2f;
        for (int i = 0; i < 6; ++i)
        {
            const float a = juce::MathConstants<float>::twoPi * (float) i / 6.0f;
            // Neighbouring petals on a ring of six are r apart and 1.1 r across, so they just
            // overlap. The disc added after the loop closes the hole in the middle.
            flower.addEllipse (cx + std::cos (a) * r - r * 0.55f, cy + std::sin (a) * r - r * 0.55f, r * 1.1f, r * 1.1f);
        }
        flower.addEllipse (cx - r * 0.6f, cy - r * 0.6f, r * 1.2f, r * 1.2f);
        return flower;
    }

    void drawScene (juce::Graphics& g, float w, float h)
    {
        juce::ColourGradient ground (juce::Colour (196, 170, 120), 0.0f, 0.0f, juce::Colour (112, 132, 96), w, h, false);
        g.setGradientFill (ground);
        g.fillAll();
        // The fixed seed gives all three pages the same brush strokes. Adding or removing a call
        // to random changes every stroke after it.
        juce::Random random (9);
        for (int i = 0; i < 900; ++i)
        {
            g.setColour (juce::Colour ((juce::uint8) (150 + random.nextInt (70)), (juce::uint8) (140 + random.nextInt (60)),
                                       (juce::uint8) (90 + random.nextInt (50))).withAlpha (0.25f));
            const float x = random.nextFloat() * w, y = random.nextFloat() * h;
            // Each stroke runs 10 to 40 pixels to the right and drifts at most 4 up or down. The
            // lengths are in pixels, suited to the 1360 x 954 page.
            g.drawLine (x, y, x + 10.0f + random.nextFloat() * 30.0f, y + random.nextFloat() * 8.0f - 4.0f, 5.0f);
        }
        g.setColour (juce::Colour (200, 60, 90));
        g.fillPath (subjectShape (w, h));
        g.setColour (juce::Colour (250, 210, 70));
        g.fillEllipse (w * 0.5f - h * 0.07f, h * 0.5f - h * 0.07f, h * 0.14f, h * 0.14f);
    }

    void caption (juce::Graphics& g, float w, float h, const juce::String& title, const juce::String& text)
    {
        // The band covers the bottom fifth of the page, from y 763 at 954, so the caption has to
        // be drawn after the scene.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (0.0f, h * 0.8f, w, h * 0.2f);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (h * 0.05f, juce::Font::bold));
        g.drawText (title, juce::Rectangle<float> (w * 0.04f, h * 0.815f, w * 0.92f, h * 0.06f), juce::Justification::centredLeft);
        g.setFont (juce::Font (h * 0.034f));
        // drawFittedText takes whole pixels here, hence the casts. Two lines at 0.034 of the
        // height fit in the 0.1 set aside for them.
        g.drawFittedText (text, juce::Rectangle<int> ((int) (w * 0.04f), (int) (h * 0.88f), (int) (w * 0.92f), (int) (h * 0.1f)),
                          juce::Justification::topLeft, 2);
    }

    void marks (juce::Graphics& g, float w, float h)
    {
        // The green mark lies on the flower and the red one on the ground at the top left, well
        // clear of the petals. Their positions are written out by hand and do not follow
        // subjectShape if that changes.
        juce::Path keepMark;
        keepMark.startNewSubPath (w * 0.44f, h * 0.42f);
        keepMark.cubicTo (w * 0.5f, h * 0.36f, w * 0.56f, h * 0.5f, w * 0.5f, h * 0.6f);
        g.setColour (keep.withAlpha (0.6f));
        g.strokePath (keepMark, pen (h * 0.05f));
        juce::Path removeMark;
        removeMark.startNewSubPath (w * 0.12f, h * 0.16f);
        removeMark.cubicTo (w * 0.22f, h * 0.1f, w * 0.3f, h * 0.22f, w * 0.38f, h * 0.14f);
        g.setColour (removeRed.withAlpha (0.6f));
        g.strokePath (removeMark, pen (h * 0.05f));
    }

    void drawTipsStart (juce::Graphics& g, float w, float h)
    {
        drawScene (g, w, h);
        g.setColour (tint.withAlpha (0.45f));
        // Called with the same size as in drawScene, subjectShape returns the same outline, so the
        // blue covers the flower exactly. The marks follow, or the tint would discolour them.
        g.fillPath (subjectShape (w, h));
        marks (g, w, h);
        caption (g, w, h, "Getting started",
                 "Paint a rough area to keep with the brush; correct it with the remove brush. Green keeps, red removes, blue shows the mask.");
    }

    void drawTipsTools (juce::Graphics& g, float w, float h)
    {
        drawScene (g, w, h);
        const float size = h * 0.16f;
        const juce::String names[] = { "Brush", "Remove", "Reset", "Size" };
        for (int i = 0; i < 4; ++i)
        {
            // The tiles start at x 136 and repeat every 285.6 pixels on a 1360 page; the last one
            // ends near 1145.
            const auto box = juce::Rectangle<float> (w * 0.1f + (float) i * w * 0.21f, h * 0.3f, size, size);
            g.setColour (juce::Colour (60, 60, 60).withAlpha (0.9f));
            g.fillRoundedRectangle (box.expanded (h * 0.03f), h * 0.03f);
            // Restoring the state at the end of each pass undoes the translation; without it the
            // offsets would add up from tile to tile and would shift the caption too.
            juce::Graphics::ScopedSaveState save (g);
            // drawReset draws from the origin, so the origin is moved to the tile's corner; the
            // other symbols and the label use the same local coordinates.
            g.addTransform (juce::AffineTransform::translation (box.getX(), box.getY()));
            if (i == 0)
            {
                g.setColour (keep);
                g.fillEllipse (0.0f, 0.0f, size, size);
            }
            else if (i == 1)
            {
                g.setColour (removeRed);
                g.fillEllipse (0.0f, 0.0f, size, size);
            }
            else if (i == 2)
                drawReset (g, size, size);
            else
            {
                g.setColour (ink);
                g.drawEllipse (size * 0.1f, size * 0.1f, size * 0.8f, size * 0.8f, size * 0.05f);
                g.fillEllipse (size * 0.35f, size * 0.35f, size * 0.3f, size * 0.3f);
            }
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (h * 0.04f, juce::Font::bold));
            // The label is 1.6 tiles wide and starts 0.3 to the left, which centres it under the
            // tile. Its top at 1.2 tiles, 183 pixels, lies just below the grey panel, which ends
            // at 181.
            g.drawText (names[i], juce::Rectangle<float> (-size * 0.3f, size * 1.2f, size * 1.6f, h * 0.06f), juce::Justification::centred);
        }
        caption (g, w, h, "The mask tools", "Brush marks what to keep, Remove what to leave out, Reset starts again, Size sets both brushes.");
    }

    void drawTipsAdjust (juce::Graphics& g, float w, float h)
    {
        drawScene (g, w, h);
        g.setColour (tint.withAlpha (0.45f));
        g.fillPath (subjectShape (w, h));
        g.fillEllipse (w * 0.62f, h * 0.2f, h * 0.2f, h * 0.16f);   // a stray patch to take away
        juce::Path more;
        // The red stroke starts at the stray patch's left edge and ends near its middle, showing
        // the remove brush part of the way through.
        more.startNewSubPath (w * 0.61f, h * 0.26f);
        more.lineTo (w * 0.7f, h * 0.3f);
        g.setColour (removeRed.withAlpha (0.65f));
        g.strokePath (more, pen (h * 0.05f));
        caption (g, w, h, "Adjusting", "Paint more green where the mask should reach, more red where it should not.");
    }

    // Initialising this object adds the pictures to the shared list. Each function is called with
    // the width and height given here, so most shapes scale with the entry, but fixed pixel values
    // such as the scene's stroke lengths do not.
    const KitPictureGroup maskWizardPictures {
        { "mask_wizard_strip_png", 508, 94, drawStrip },
        { "mask_wizard_reset_png", 48, 48, drawReset },
        { "mask_wizard_auto_select_png", 48, 48, drawAutoSelect },
        { "mask_wizard_randomize_png", 54, 54, drawDice },
        { "mask_wizard_invert_png", 48, 48, drawInvert },
        { "mask_wizard_info_png", 48, 48, drawInfo },
        { "selective_mask_tips_start_png", 1360, 954, drawTipsStart },
        { "selective_mask_tips_tools_png", 1360, 954, drawTipsTools },
        { "selective_mask_tips_adjust_png", 1360, 954, drawTipsAdjust },
    };
}
