// The Soft Paint layer's tab icon (48 x 48, shown at 24 x 24): three soft flowing strokes, the middle
// one broadest, like paint smoothed along a form; light grey, turquoise when selected.

#include "KitPicture.h"

namespace
{
    void drawSoftPaintIcon (juce::Graphics& g, float w, float h, juce::Colour colour)
    {
        const float widths[] = { 0.07f, 0.11f, 0.07f };
        for (int i = 0; i < 3; ++i)
        {
            const float y = h * (0.28f + 0.22f * (float) i);
            juce::Path wave;
            wave.startNewSubPath (w * 0.14f, y + h * 0.05f);
            wave.cubicTo (w * 0.36f, y - h * 0.12f, w * 0.58f, y + h * 0.12f, w * 0.86f, y - h * 0.05f);
            g.setColour (colour.withMultipliedAlpha (i == 1 ? 1.0f : 0.8f));
            g.strokePath (wave, juce::PathStrokeType (h * widths[i], juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    const KitPictureGroup softPaintPictures {
        { "tab_softpaint_normal_png", 48, 48, [] (juce::Graphics& g, float w, float h) { drawSoftPaintIcon (g, w, h, juce::Colour (206, 212, 214)); } },
        { "tab_softpaint_selected_png", 48, 48, [] (juce::Graphics& g, float w, float h) { drawSoftPaintIcon (g, w, h, juce::Colour (79, 195, 212)); } },
    };
}
