// The style browser's pictures: the hide arrow its group button shows (82 x 60), the category bar's
// scroll arrows (60 x 56), the application bar's tiles (202 x 60, inner ones with a divider on the
// right), and the thumbnail marks, each 46 x 46: the delete disc, the red and the outline heart, and
// the layer-preset mark.

#include "KitPicture.h"

namespace
{
    // Draws the style browser's tiles, arrows and thumbnail marks. Both hearts use this one path
    // and differ in fill and line width. Pictures with several states come from scrollArrow and
    // appTile, which return a drawing function with the chosen flags captured by value, since it
    // runs only after the table has been built. The marks overlay translucent or solid shapes on a
    // transparent ground, while the scroll arrows paint their whole background.
    juce::Path heart (float w, float h)
    {
        juce::Path p;
        const float cx = w * 0.5f, top = h * 0.3f;
        p.startNewSubPath (cx, h * 0.86f);
        // The outline climbs from the bottom point over the left lobe to the notch. The next two
        // curves mirror these about the centre, x becoming 1 - x (0.08 to 0.92, 0.28 to 0.72), so
        // a change on one side needs its counterpart on the other.
        p.cubicTo (w * 0.08f, h * 0.56f, w * 0.02f, h * 0.18f, w * 0.28f, h * 0.14f);
        p.cubicTo (w * 0.40f, h * 0.12f, cx, h * 0.2f, cx, top);
        p.cubicTo (cx, h * 0.2f, w * 0.60f, h * 0.12f, w * 0.72f, h * 0.14f);
        p.cubicTo (w * 0.98f, h * 0.18f, w * 0.92f, h * 0.56f, cx, h * 0.86f);
        p.closeSubPath();
        return p;
    }

    void drawRedHeart (juce::Graphics& g, float w, float h)
    {
        const auto p = heart (w, h);
        g.setColour (juce::Colour (226, 48, 64));
        g.fillPath (p);
        g.setColour (juce::Colours::white);
        // The line is centred on the path, so half its width lies over the red; stroking first
        // would let the fill hide that half.
        g.strokePath (p, juce::PathStrokeType (w * 0.06f));
    }

    void drawOutlineHeart (juce::Graphics& g, float w, float h)
    {
        const auto p = heart (w, h);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillPath (p);
        g.setColour (juce::Colours::white);
        g.strokePath (p, juce::PathStrokeType (w * 0.08f));
    }

    void drawDeleteDisc (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (110, 110, 110));
        g.fillEllipse (2.0f, 2.0f, w - 4.0f, h - 4.0f);
        g.setColour (juce::Colours::white);
        // The ring's outer edge lies at 3 - 1.25 = 1.75, just outside the grey disc's edge at 2,
        // so no grey rim shows around the white.
        g.drawEllipse (3.0f, 3.0f, w - 6.0f, h - 6.0f, 2.5f);
        // Both values serve as x and as y, so the cross is centred only when the picture is
        // square.
        const float a = w * 0.32f, b = w * 0.68f;
        g.drawLine (a, a, b, b, w * 0.1f);
        g.drawLine (a, b, b, a, w * 0.1f);
    }

    void drawLayerMark (juce::Graphics& g, float w, float h)
    {
        const float side = w * 0.58f;
        // The second box is drawn over the first, lower and to the right. It ends at 0.06 + 0.3 +
        // 0.58 = 0.94 of the width, which leaves room at 46 pixels for the outer half of the
        // 3-pixel outline.
        for (auto offset : { 0.0f, w * 0.3f })
        {
            juce::Rectangle<float> box (w * 0.06f + offset, h * 0.06f + offset, side, side);
            g.setColour (juce::Colour (52, 52, 52).withAlpha (0.85f));
            g.fillRoundedRectangle (box, 4.0f);
            g.setColour (juce::Colours::white);
            g.drawRoundedRectangle (box, 4.0f, 3.0f);
        }
    }

    void drawHideArrow (juce::Graphics& g, float w, float h)
    {
        juce::Path p;
        // The path stays open, so the stroke gives a downward chevron and no top edge.
        p.startNewSubPath (w * 0.3f, h * 0.38f);
        p.lineTo (w * 0.5f, h * 0.62f);
        p.lineTo (w * 0.7f, h * 0.38f);
        g.setColour (juce::Colour (200, 200, 200));
        g.strokePath (p, juce::PathStrokeType (h * 0.09f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    KitPicture::Draw scrollArrow (bool right, bool pressed)
    {
        return [right, pressed] (juce::Graphics& g, float w, float h)
        {
            g.setColour (juce::Colour (58, 58, 58));
            g.fillRect (0.0f, 0.0f, w, h);
            juce::Path p;
            // The open ends sit at near and the tip at far: 22.8 and 37.2 of 60 pixels when
            // pointing right.
            const float near = right ? w * 0.38f : w * 0.62f, far = right ? w * 0.62f : w * 0.38f;
            p.startNewSubPath (near, h * 0.28f);
            p.lineTo (far, h * 0.5f);
            p.lineTo (near, h * 0.72f);
            g.setColour (pressed ? juce::Colour (79, 195, 212) : juce::Colour (210, 210, 210));
            g.strokePath (p, juce::PathStrokeType (w * 0.08f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };
    }

    KitPicture::Draw appTile (bool last, bool pressed)
    {
        return [last, pressed] (juce::Graphics& g, float w, float h)
        {
            g.setColour (pressed ? juce::Colour (79, 195, 212) : juce::Colour (65, 65, 65));
            g.fillRoundedRectangle (2.0f, 6.0f, w - 4.0f, h - 12.0f, 8.0f);
            if (! last)
            {
                g.setColour (juce::Colour (110, 110, 110));
                // The tile ends at w - 2, so the divider takes the last two columns without
                // touching it. At 202 x 60 it covers x 200 to 202 and y 15 to 45.
                g.fillRect (w - 2.0f, h * 0.25f, 2.0f, h * 0.5f);
            }
        };
    }

    // The flags are positional: last then pressed for appTile, right then pressed for scrollArrow.
    // Swapping them still compiles but gives the wrong picture.
    const KitPictureGroup styleBrowserPictures {
        { "preset_app_tile_png", 202, 60, appTile (false, false) },
        { "preset_app_tile_pressed_png", 202, 60, appTile (false, true) },
        { "preset_app_tile_last_png", 202, 60, appTile (true, false) },
        { "preset_app_tile_last_pressed_png", 202, 60, appTile (true, true) },
        { "preset_hide_arrow_png", 82, 60, drawHideArrow },
        { "preset_left_arrow_png", 60, 56, scrollArrow (false, false) },
        { "preset_left_arrow_pressed_png", 60, 56, scrollArrow (false, true) },
        { "preset_right_arrow_png", 60, 56, scrollArrow (true, false) },
        { "preset_right_arrow_pressed_png", 60, 56, scrollArrow (true, true) },
        { "preset_delete_png", 46, 46, drawDeleteDisc },
        { "preset_heart_red_png", 46, 46, drawRedHeart },
        { "preset_heart_outline_png", 46, 46, drawOutlineHeart },
        { "preset_layer_mark_png", 46, 46, drawLayerMark },
    };
}
