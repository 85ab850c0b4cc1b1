// The canvas layer's tool pictures: the edge placement tool (48 x 48, shown at 24 x 24 in the tool row:
// a picture frame with a painted study inside it and move arrows), normal, over and pressed; and the
// button that puts the edge back over the whole photo (48 x 48, shown at 24 x 24 in the tool's options:
// a frame with its corners pushed out), normal and pressed.

#include "KitPicture.h"

namespace
{
    const juce::Colour ink (218, 220, 222);
    const juce::Colour accent (79, 195, 212);

    // The frame, a study with a ragged right edge inside it and a four-way arrow over the study.
    void drawPlacementTool (juce::Graphics& g, float w, float h, juce::Colour colour)
    {
        const float s = std::min (w, h);
        const juce::Rectangle<float> frame (s * 0.12f, s * 0.18f, s * 0.76f, s * 0.64f);
        g.setColour (colour);
        g.drawRect (frame, s * 0.05f);

        juce::Path study;
        study.startNewSubPath (frame.getX() + s * 0.1f, frame.getY() + s * 0.1f);
        const float right = frame.getRight() - s * 0.1f, bottom = frame.getBottom() - s * 0.1f;
        study.lineTo (right - s * 0.02f, frame.getY() + s * 0.1f);
        study.lineTo (right + s * 0.02f, frame.getY() + s * 0.2f);
        study.lineTo (right - s * 0.03f, frame.getY() + s * 0.3f);
        study.lineTo (right + s * 0.01f, bottom);
        study.lineTo (frame.getX() + s * 0.12f, bottom + s * 0.01f);
        study.closeSubPath();
        g.setColour (colour.withMultipliedAlpha (0.45f));
        g.fillPath (study);

        const auto c = frame.getCentre();
        const float arm = s * 0.17f, head = s * 0.07f;
        g.setColour (colour);
        g.drawLine (c.x - arm, c.y, c.x + arm, c.y, s * 0.05f);
        g.drawLine (c.x, c.y - arm, c.x, c.y + arm, s * 0.05f);
        juce::Path heads;
        heads.addTriangle (c.x - arm - head, c.y, c.x - arm, c.y - head, c.x - arm, c.y + head);
        heads.addTriangle (c.x + arm + head, c.y, c.x + arm, c.y - head, c.x + arm, c.y + head);
        heads.addTriangle (c.x, c.y - arm - head, c.x - head, c.y - arm, c.x + head, c.y - arm);
        heads.addTriangle (c.x, c.y + arm + head, c.x - head, c.y + arm, c.x + head, c.y + arm);
        g.fillPath (heads);
    }

    // A dashed inner frame and solid corner brackets at the picture's rim.
    void drawResetButton (juce::Graphics& g, float w, float h, juce::Colour colour)
    {
        const float s = std::min (w, h);
        g.setColour (juce::Colour (48, 48, 48));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, s * 0.18f);
        g.setColour (colour);
        const float inset = s * 0.16f, arm = s * 0.22f, width = s * 0.07f;
        const float l = inset, t = inset, r = w - inset, b = h - inset;
        for (auto corner : { juce::Point<float> (l, t), juce::Point<float> (r, t), juce::Point<float> (r, b), juce::Point<float> (l, b) })
        {
            const float dx = corner.x < w * 0.5f ? arm : -arm, dy = corner.y < h * 0.5f ? arm : -arm;
            g.drawLine (corner.x, corner.y, corner.x + dx, corner.y, width);
            g.drawLine (corner.x, corner.y, corner.x, corner.y + dy, width);
        }
        const float dash[] = { s * 0.06f, s * 0.05f };
        juce::Path inner;
        inner.addRectangle (s * 0.33f, s * 0.33f, w - s * 0.66f, h - s * 0.66f);
        juce::Path dashed;
        juce::PathStrokeType (s * 0.04f).createDashedStroke (dashed, inner, dash, 2);
        g.fillPath (dashed);
    }

    using Draw = KitPicture::Draw;
    Draw tool (juce::Colour c) { return [c] (juce::Graphics& g, float w, float h) { drawPlacementTool (g, w, h, c); }; }
    Draw reset (juce::Colour c) { return [c] (juce::Graphics& g, float w, float h) { drawResetButton (g, w, h, c); }; }

    const KitPictureGroup edgePlacementPictures {
        { "edge_placement_tool_normal_png", 48, 48, tool (ink) },
        { "edge_placement_tool_over_png", 48, 48, tool (juce::Colours::white) },
        { "edge_placement_tool_down_png", 48, 48, tool (accent) },
        { "reset_image_tool_normal_png", 48, 48, reset (ink) },
        { "reset_image_tool_down_png", 48, 48, reset (accent) },
    };
}
