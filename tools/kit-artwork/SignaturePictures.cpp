// The signature layer's pictures: its placement tool (48 x 48, shown at 24 x 24: a person's silhouette in
// a frame with corner handles), normal, over and pressed; its reset button (48 x 48: two circular
// arrows), normal and pressed; and the text alignment icons "align_left", "align_center" and
// "align_right" (16 x 16: four lines of text).

#include "KitPicture.h"

namespace
{
    // Draws the signature tool, the reset arrows and the alignment icons. Each drawing function
    // takes one value besides the canvas, a colour or an alignment, and the small factories tool,
    // arrows and align bind that value into the three-argument form the picture table needs. The
    // table runs the factories while it is being initialised, so the colours must stay defined
    // above it. The drawing itself happens later, when main.cpp calls the stored functions.
    const juce::Colour ink (206, 212, 214);
    const juce::Colour accent (79, 195, 212);

    void drawSilhouetteTool (juce::Graphics& g, float w, float h, juce::Colour colour)
    {
        // The frame is placed from the top left corner by the shorter side, so it is centred only
        // in a square picture.
        const float s = std::min (w, h);
        const juce::Rectangle<float> frame (s * 0.14f, s * 0.14f, s * 0.72f, s * 0.72f);
        g.setColour (colour);
        g.drawRect (frame, s * 0.04f);
        const float handle = s * 0.12f;
        for (auto corner : { frame.getTopLeft(), frame.getTopRight(), frame.getBottomLeft(), frame.getBottomRight() })
            g.fillRect (juce::Rectangle<float> (handle, handle).withCentre (corner));
        const auto c = frame.getCentre();
        g.fillEllipse (c.x - s * 0.09f, frame.getY() + s * 0.12f, s * 0.18f, s * 0.18f);
        juce::Path body;
        // JUCE measures arc angles clockwise from 12 o'clock, so this runs from the left over the
        // top to the right. Closing it gives shoulders with a flat base on the frame's bottom
        // edge.
        body.addCentredArc (c.x, frame.getBottom(), s * 0.22f, s * 0.26f, 0.0f, -juce::MathConstants<float>::halfPi,
                            juce::MathConstants<float>::halfPi, true);
        body.closeSubPath();
        g.fillPath (body);
    }

    void drawCircularArrows (juce::Graphics& g, float w, float h, juce::Colour colour)
    {
        const float s = std::min (w, h);
        const float cx = w * 0.5f, cy = h * 0.5f, r = s * 0.3f, stroke = s * 0.07f, head = s * 0.11f;
        g.setColour (colour);
        for (int half = 0; half < 2; ++half)
        {
            // Each arc leaves out 0.35 radians at both ends, which opens a 0.7 radian gap between
            // the halves; the arrowhead fills about half of it.
            const float start = juce::MathConstants<float>::pi * (float) half + 0.35f;
            const float end = start + juce::MathConstants<float>::pi - 0.7f;
            juce::Path arc;
            arc.addCentredArc (cx, cy, r, r, 0.0f, start, end, true);
            g.strokePath (arc, juce::PathStrokeType (stroke));
            const juce::Point<float> tip (cx + r * std::sin (end), cy - r * std::cos (end));
            // The direction of clockwise travel at the arc's end, which is the derivative of the
            // tip's position; the arrowhead points along it.
            const juce::Point<float> along (std::cos (end), std::sin (end));
            const juce::Point<float> across (-along.y, along.x);
            juce::Path arrow;
            arrow.addTriangle (tip + along * head, tip - across * head * 0.8f, tip + across * head * 0.8f);
            g.fillPath (arrow);
        }
    }

    // Four text lines, aligned left (0), centred (1) or right (2).
    void drawAlignment (juce::Graphics& g, float w, float h, int alignment)
    {
        g.setColour (juce::Colours::white);
        const float widths[] = { 0.86f, 0.56f, 0.76f, 0.46f };
        for (int line = 0; line < 4; ++line)
        {
            const float lw = w * widths[line];
            // The widest line, 0.86, starts at 0.07 in all three cases. The second, 0.56, starts
            // at 0.07, 0.22 or 0.37 of the width.
            const float x = alignment == 0 ? w * 0.07f : alignment == 1 ? (w - lw) * 0.5f : w * 0.93f - lw;
            g.fillRect (x, h * (0.16f + 0.2f * (float) line), lw, h * 0.1f);
        }
    }

    using Draw = KitPicture::Draw;
    // The colour is captured by value because the returned function outlives this call.
    Draw tool (juce::Colour c) { return [c] (juce::Graphics& g, float w, float h) { drawSilhouetteTool (g, w, h, c); }; }
    Draw arrows (juce::Colour c) { return [c] (juce::Graphics& g, float w, float h) { drawCircularArrows (g, w, h, c); }; }
    Draw align (int a) { return [a] (juce::Graphics& g, float w, float h) { drawAlignment (g, w, h, a); }; }

    const KitPictureGroup signaturePictures {
        { "signature_placement_tool_normal_png", 48, 48, tool (ink) },
        { "signature_placement_tool_over_png", 48, 48, tool (ink) },
        { "signature_placement_tool_down_png", 48, 48, tool (accent) },
        { "signature_reset_tool_normal_png", 48, 48, arrows (ink) },
        { "signature_reset_tool_down_png", 48, 48, arrows (accent) },
        { "align_left", 16, 16, align (0) },
        { "align_center", 16, 16, align (1) },
        { "align_right", 16, 16, align (2) },
    };
}
