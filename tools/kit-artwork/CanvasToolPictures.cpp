// The canvas tools' pictures: light handles (a sun, plain and selected, and a cooler second pair) drawn
// into 110 x 116 view pixels around the handle, the light's delete, clone and edit buttons (22 x 22),
// the reset-light button, and the placement tool's delete, edit and duplicate buttons (46 x 46, drawn
// at 23 x 23). Dark rims keep every glyph readable over light and dark photos alike.

#include "KitPicture.h"

#include <cmath>

namespace
{
    const juce::Colour rim (24, 24, 24);

    // A sun centred in the picture: a disc with twelve rays, each with a dark rim. It stays within 15 view
    // pixels of the handle so the buttons beside a selected handle (from 14 pixels out) never cover it;
    // the selected sun is brighter with a white rim round its disc.
    void drawSun (juce::Graphics& g, float w, float h, juce::Colour core, juce::Colour rays, bool selected)
    {
        const juce::Point<float> c (w * 0.5f, h * 0.5f);
        const float unit = w / 220.0f;
        const float inner = 18.0f * unit, outer = 28.0f * unit, disc = 12.0f * unit;

        juce::Path spokes;
        for (int i = 0; i < 12; ++i)
        {
            const float a = juce::MathConstants<float>::twoPi * (float) i / 12.0f;
            const juce::Point<float> dir (std::sin (a), -std::cos (a));
            spokes.startNewSubPath (c + dir * inner);
            spokes.lineTo (c + dir * (i % 2 == 0 ? outer : outer - 5.0f * unit));
        }
        g.setColour (rim.withAlpha (0.8f));
        g.strokePath (spokes, juce::PathStrokeType (7.0f * unit, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (rays);
        g.strokePath (spokes, juce::PathStrokeType (3.5f * unit, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        const float edge = (selected ? 4.5f : 2.5f) * unit;
        g.setColour (rim.withAlpha (0.85f));
        g.fillEllipse (c.x - disc - edge - 1.5f * unit, c.y - disc - edge - 1.5f * unit,
                       2.0f * (disc + edge + 1.5f * unit), 2.0f * (disc + edge + 1.5f * unit));
        if (selected)
        {
            g.setColour (juce::Colours::white);
            g.fillEllipse (c.x - disc - edge, c.y - disc - edge, 2.0f * (disc + edge), 2.0f * (disc + edge));
        }
        g.setColour (core);
        g.fillEllipse (c.x - disc, c.y - disc, 2.0f * disc, 2.0f * disc);
    }

    enum class Glyph { cross, sheets, pencil, reset };

    // A grey round button with a white glyph; size-relative so both button sizes share it.
    void drawRoundButton (juce::Graphics& g, float w, float h, Glyph glyph, float shade)
    {
        const float s = std::min (w, h);
        const auto area = juce::Rectangle<float> (0.0f, 0.0f, w, h).withSizeKeepingCentre (s, s).reduced (s * 0.03f);
        g.setColour (rim.withAlpha (0.85f));
        g.fillEllipse (area);
        g.setColour (juce::Colour::greyLevel (shade));
        g.fillEllipse (area.reduced (s * 0.06f));

        const auto c = area.getCentre();
        const float k = s * 0.2f;
        const juce::PathStrokeType pen (s * 0.085f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (juce::Colours::white);
        juce::Path path;
        switch (glyph)
        {
            case Glyph::cross:
                path.startNewSubPath (c.x - k, c.y - k);
                path.lineTo (c.x + k, c.y + k);
                path.startNewSubPath (c.x + k, c.y - k);
                path.lineTo (c.x - k, c.y + k);
                g.strokePath (path, pen);
                break;
            case Glyph::sheets:
            {
                const float side = k * 1.35f, off = k * 0.45f;
                g.drawRoundedRectangle (c.x - side * 0.5f - off, c.y - side * 0.5f - off, side, side, s * 0.04f, s * 0.07f);
                g.fillRoundedRectangle (c.x - side * 0.5f + off, c.y - side * 0.5f + off, side, side, s * 0.04f);
                break;
            }
            case Glyph::pencil:
            {
                juce::Path body;
                body.addRectangle (-k * 0.28f, -k * 1.2f, k * 0.56f, k * 1.8f);
                body.startNewSubPath (-k * 0.28f, k * 0.6f);
                body.lineTo (k * 0.28f, k * 0.6f);
                body.lineTo (0.0f, k * 1.15f);
                body.closeSubPath();
                body.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi * 0.25f).translated (c.x, c.y));
                g.fillPath (body);
                break;
            }
            case Glyph::reset:
                path.addCentredArc (c.x, c.y, k, k, 0.0f, 0.6f, juce::MathConstants<float>::twoPi - 0.2f, true);
                g.strokePath (path, pen);
                juce::Path head;
                head.addTriangle (c.x + k * 0.2f, c.y - k * 1.45f, c.x + k * 0.2f, c.y - k * 0.55f, c.x - k * 0.55f, c.y - k);
                g.fillPath (head);
                break;
        }
    }

    KitPicture::Draw button (Glyph glyph, float shade = 0.45f)
    {
        return [glyph, shade] (juce::Graphics& g, float w, float h) { drawRoundButton (g, w, h, glyph, shade); };
    }

    KitPicture::Draw sun (juce::Colour core, juce::Colour rays, bool selected)
    {
        return [core, rays, selected] (juce::Graphics& g, float w, float h) { drawSun (g, w, h, core, rays, selected); };
    }

    const KitPictureGroup canvasToolPictures {
        { "light_handle_png", 220, 232, sun (juce::Colour (255, 236, 170), juce::Colour (250, 250, 245), false) },
        { "light_handle_selected_png", 220, 232, sun (juce::Colour (255, 200, 40), juce::Colour (255, 214, 90), true) },
        { "light_handle_alt_png", 220, 232, sun (juce::Colour (200, 228, 255), juce::Colour (235, 245, 255), false) },
        { "light_handle_alt_selected_png", 220, 232, sun (juce::Colour (110, 190, 255), juce::Colour (150, 210, 255), true) },
        { "light_delete_png", 44, 44, button (Glyph::cross) },
        { "light_clone_png", 44, 44, button (Glyph::sheets) },
        { "light_edit_png", 44, 44, button (Glyph::pencil) },
        { "light_reset_png", 76, 42, button (Glyph::reset) },
        { "light_reset_down_png", 76, 42, button (Glyph::reset, 0.3f) },
        { "placement_delete_png", 46, 46, button (Glyph::cross) },
        { "placement_edit_png", 46, 46, button (Glyph::pencil) },
        { "placement_duplicate_png", 46, 46, button (Glyph::sheets) },
    };
}
