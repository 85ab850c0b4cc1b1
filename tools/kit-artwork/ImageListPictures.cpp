// The image list's pictures: the closed button's placeholder (100 x 100) and frame (110 x 110), a tile's
// soft shadow (220 x 220), the number disc (60 x 59), the turquoise selection outline (108 x 108) and
// the Close button, normal and pressed (194 x 62).

#include "KitPicture.h"

namespace
{
    const juce::Colour accent (79, 195, 212);

    void drawPlaceholder (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (96, 96, 96));
        g.fillRect (0.0f, 0.0f, w, h);
        g.setColour (juce::Colour (200, 200, 200));
        g.setFont (juce::Font (h * 0.14f));
        g.drawFittedText ("Drag an image here", juce::Rectangle<int> (6, 6, (int) w - 12, (int) h - 12), juce::Justification::centred, 3);
    }

    void drawFrame (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (40, 40, 40));
        // drawRect keeps its 4 pixel line inside the rectangle, so nothing is cut off at the
        // picture's edge and a 102 x 102 opening remains.
        g.drawRect (0.0f, 0.0f, w, h, 4.0f);
    }

    void drawShadow (juce::Graphics& g, float w, float h)
    {
        // Rings of falling opacity: a soft-edged dark square.
        for (int i = 0; i < 16; ++i)
        {
            // The 16 fills share one alpha of 0.04; the fade comes from their overlap. The rim is
            // covered once and the middle 16 times, about 48 percent black (1 - 0.96^16). At the
            // last inset of 22.5 the corner radius is still 12.75, so it stays positive.
            const float inset = (float) i * 1.5f;
            g.setColour (juce::Colours::black.withAlpha (0.04f));
            g.fillRoundedRectangle (inset, inset, w - 2 * inset, h - 2 * inset, 24.0f - inset * 0.5f);
        }
    }

    void drawDisc (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillEllipse (1.0f, 1.0f, w - 2.0f, h - 2.0f);
    }

    void drawSelection (juce::Graphics& g, float w, float h)
    {
        g.setColour (accent);
        g.drawRect (0.0f, 0.0f, w, h, 6.0f);
    }

    // The returned function outlives this call, so pressed has to be captured by value.
    KitPicture::Draw closeButton (bool pressed)
    {
        return [pressed] (juce::Graphics& g, float w, float h)
        {
            // The outline is centred on the box's edge and reaches 1.5 pixels beyond it; the 3
            // pixel inset makes room for that.
            const juce::Rectangle<float> box (3.0f, 3.0f, w - 6.0f, h - 6.0f);
            g.setColour (pressed ? accent : juce::Colour (40, 40, 40));
            g.fillRoundedRectangle (box, 10.0f);
            g.setColour (accent);
            g.drawRoundedRectangle (box, 10.0f, 3.0f);
        };
    }

    // Initialising this static object is what appends the entries to the shared list; nothing in
    // this file calls the drawing functions directly.
    const KitPictureGroup imageListPictures {
        { "imagelist_placeholder_png", 100, 100, drawPlaceholder },
        { "imagelist_frame_png", 110, 110, drawFrame },
        { "imagelist_shadow_png", 220, 220, drawShadow },
        { "imagelist_number_disc_png", 60, 59, drawDisc },
        { "imagelist_selection_png", 108, 108, drawSelection },
        { "imagelist_close_png", 194, 62, closeButton (false) },
        { "imagelist_close_down_png", 194, 62, closeButton (true) },
    };
}
