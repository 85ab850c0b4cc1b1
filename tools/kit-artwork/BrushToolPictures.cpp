// The brush-stroke layer's tool icons (48 x 48, shown at 24 x 24 in the tool row): the brush-on brush
// (a round brush laying a stroke, with a plus), the brush-off brush (the same with a minus), the light
// tool (a small sun) and the detail-ellipse tool; the ellipse tool's add and remove buttons (104 x 54
// and 100 x 54, shown at half size in its options). Each in the normal ink, white when hovered and
// turquoise when pressed or active. Also the Adjust page's tab icon and its "Clip to Mask" checkbox.

#include "KitPicture.h"

#include <cmath>

namespace
{
    const juce::Colour ink (218, 220, 222);
    const juce::Colour accent (79, 195, 212);

    juce::PathStrokeType line (float width)
    {
        return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    }

    // A round brush leaning right, its tip on a short painted swoosh; the sign right of it.
    void drawBrush (juce::Graphics& g, float w, float h, juce::Colour colour, bool plus)
    {
        const float cx = w * 0.6f, s = h;
        juce::Path handle;
        handle.startNewSubPath (cx + s * 0.30f, s * 0.10f);
        handle.lineTo (cx + s * 0.06f, s * 0.50f);
        g.setColour (colour);
        g.strokePath (handle, line (s * 0.09f));
        juce::Path ferrule;
        ferrule.addRoundedRectangle (-s * 0.07f, -s * 0.06f, s * 0.14f, s * 0.12f, s * 0.03f);
        g.fillPath (ferrule, juce::AffineTransform::rotation (0.98f).translated (cx + s * 0.02f, s * 0.56f));
        juce::Path tip;
        tip.startNewSubPath (cx - s * 0.05f, s * 0.58f);
        tip.quadraticTo (cx - s * 0.16f, s * 0.74f, cx - s * 0.22f, s * 0.82f);
        tip.quadraticTo (cx - s * 0.06f, s * 0.78f, cx + s * 0.04f, s * 0.64f);
        tip.closeSubPath();
        g.fillPath (tip);
        juce::Path swoosh;
        swoosh.startNewSubPath (cx - s * 0.52f, s * 0.88f);
        swoosh.cubicTo (cx - s * 0.42f, s * 0.72f, cx - s * 0.34f, s * 0.96f, cx - s * 0.22f, s * 0.84f);
        g.setColour (colour.withMultipliedAlpha (plus ? 0.85f : 0.4f));
        g.strokePath (swoosh, line (s * 0.08f));
        g.setColour (colour);
        const float sx = w * 0.24f, sy = h * 0.26f, arm = h * 0.14f;
        g.drawLine (sx - arm, sy, sx + arm, sy, h * 0.08f);
        if (plus)
            g.drawLine (sx, sy - arm, sx, sy + arm, h * 0.08f);
    }

    void drawSun (juce::Graphics& g, float w, float h, juce::Colour colour)
    {
        const float cx = w * 0.5f, cy = h * 0.5f, r = h * 0.15f;
        g.setColour (colour);
        g.fillEllipse (cx - r, cy - r, 2 * r, 2 * r);
        for (int i = 0; i < 8; ++i)
        {
            const float a = juce::MathConstants<float>::twoPi * (float) i / 8.0f;
            const float c = std::cos (a), sn = std::sin (a);
            g.drawLine (cx + c * r * 1.5f, cy + sn * r * 1.5f, cx + c * r * 2.3f, cy + sn * r * 2.3f, h * 0.06f);
        }
    }

    // A tilted ellipse with its four handles; sign 1 adds a plus, -1 a minus, 0 nothing.
    void drawEllipse (juce::Graphics& g, float w, float h, juce::Colour colour, int sign)
    {
        const float cx = sign == 0 ? w * 0.5f : w * 0.42f, cy = h * 0.5f, rx = h * 0.40f, ry = h * 0.24f;
        const auto turn = juce::AffineTransform::rotation (-0.35f, cx, cy);
        juce::Path ring;
        ring.addEllipse (cx - rx, cy - ry, 2 * rx, 2 * ry);
        g.setColour (colour);
        g.strokePath (ring, line (h * 0.06f), turn);
        for (auto p : { juce::Point<float> (cx - rx, cy), juce::Point<float> (cx + rx, cy), juce::Point<float> (cx, cy - ry),
                        juce::Point<float> (cx, cy + ry) })
        {
            p.applyTransform (turn);
            g.fillEllipse (p.x - h * 0.06f, p.y - h * 0.06f, h * 0.12f, h * 0.12f);
        }
        if (sign == 0)
            return;
        const float sx = w * 0.84f, sy = h * 0.5f, arm = h * 0.13f;
        g.drawLine (sx - arm, sy, sx + arm, sy, h * 0.08f);
        if (sign > 0)
            g.drawLine (sx, sy - arm, sx, sy + arm, h * 0.08f);
    }

    // The Adjust tab: three rows, each a round dot and a bar.
    void drawAdjustIcon (juce::Graphics& g, float w, float h, juce::Colour colour)
    {
        g.setColour (colour);
        for (int row = 0; row < 3; ++row)
        {
            const float y = h * (0.25f + 0.25f * (float) row);
            g.fillEllipse (w * 0.14f, y - h * 0.065f, h * 0.13f, h * 0.13f);
            g.fillRoundedRectangle (w * 0.34f, y - h * 0.04f, w * 0.52f, h * 0.08f, h * 0.04f);
        }
    }

    // The "Clip to Mask" checkbox (32 x 32): a rounded square, white rim, a dark tick when on; drawn
    // at 0.8 scale moved by (3.2, 3.2).
    void drawClipCheckbox (juce::Graphics& g, bool on)
    {
        g.addTransform (juce::AffineTransform::scale (0.8f).translated (3.2f, 3.2f));
        const juce::Rectangle<float> box (2.0f, 2.0f, 28.0f, 28.0f);
        g.setColour (on ? juce::Colour (65, 210, 220) : juce::Colour (28, 28, 28));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colours::white);
        g.drawRoundedRectangle (box, 4.0f, 2.0f);
        if (! on)
            return;
        juce::Path tick;
        tick.startNewSubPath (8.0f, 16.0f);
        tick.lineTo (14.0f, 22.0f);
        tick.lineTo (24.0f, 10.0f);
        g.setColour (juce::Colour (20, 30, 32));
        g.strokePath (tick, juce::PathStrokeType (3.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    using Draw = KitPicture::Draw;
    Draw brush (juce::Colour c, bool plus) { return [c, plus] (juce::Graphics& g, float w, float h) { drawBrush (g, w, h, c, plus); }; }
    Draw sun (juce::Colour c) { return [c] (juce::Graphics& g, float w, float h) { drawSun (g, w, h, c); }; }
    Draw ellipse (juce::Colour c, int sign) { return [c, sign] (juce::Graphics& g, float w, float h) { drawEllipse (g, w, h, c, sign); }; }

    const juce::Colour white = juce::Colours::white;

    const KitPictureGroup brushToolPictures {
        { "brush_on_tool_normal_png", 48, 48, brush (ink, true) },
        { "brush_on_tool_over_png", 48, 48, brush (white, true) },
        { "brush_on_tool_down_png", 48, 48, brush (accent, true) },
        { "brush_off_tool_normal_png", 48, 48, brush (ink, false) },
        { "brush_off_tool_over_png", 48, 48, brush (white, false) },
        { "brush_off_tool_down_png", 48, 48, brush (accent, false) },
        { "light_tool_normal_png", 48, 48, sun (ink) },
        { "light_tool_over_png", 48, 48, sun (white) },
        { "light_tool_down_png", 48, 48, sun (accent) },
        { "ellipse_tool_normal_png", 48, 48, ellipse (ink, 0) },
        { "ellipse_tool_over_png", 48, 48, ellipse (white, 0) },
        { "ellipse_tool_down_png", 48, 48, ellipse (accent, 0) },
        { "ellipse_add_normal_png", 104, 54, ellipse (ink, 1) },
        { "ellipse_add_over_png", 104, 54, ellipse (white, 1) },
        { "ellipse_add_down_png", 104, 54, ellipse (accent, 1) },
        { "ellipse_remove_normal_png", 100, 54, ellipse (ink, -1) },
        { "ellipse_remove_over_png", 100, 54, ellipse (white, -1) },
        { "ellipse_remove_down_png", 100, 54, ellipse (accent, -1) },
        { "tab_adjust_normal_png", 48, 48, [] (juce::Graphics& g, float w, float h) { drawAdjustIcon (g, w, h, juce::Colour (206, 212, 214)); } },
        { "tab_adjust_selected_png", 48, 48, [] (juce::Graphics& g, float w, float h) { drawAdjustIcon (g, w, h, accent); } },
        { "clip_checkbox_off_png", 32, 32, [] (juce::Graphics& g, float, float) { drawClipCheckbox (g, false); } },
        { "clip_checkbox_on_png", 32, 32, [] (juce::Graphics& g, float, float) { drawClipCheckbox (g, true); } },
    };
}
