// The Done button of the colour picker's dialog: a muted blue pill, and a brighter one while pressed.

#include "KitPicture.h"

namespace
{
    void drawDonePill (juce::Graphics& g, float w, float h, juce::Colour top, juce::Colour bottom, float rim)
    {
        const auto area = juce::Rectangle<float> (0, 0, w, h).reduced (2.0f);
        const float radius = area.getHeight() * 0.5f;
        g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
        g.fillRoundedRectangle (area, radius);
        // A soft highlight along the top edge and a thin rim.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.22f), 0.0f, area.getY(),
                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, area.getCentreY(), false));
        g.fillRoundedRectangle (area.reduced (2.0f).withHeight (area.getHeight() * 0.5f), radius - 2.0f);
        g.setColour (juce::Colours::white.withAlpha (rim));
        g.drawRoundedRectangle (area.reduced (1.0f), radius - 1.0f, 2.0f);
    }
}

namespace
{
    const KitPictureGroup colourPickerPictures {
        { "colour_done_button_png", 194, 62,
          [] (juce::Graphics& g, float w, float h)
          { drawDonePill (g, w, h, juce::Colour (92, 118, 150), juce::Colour (66, 90, 120), 0.35f); } },
        { "colour_done_button_pressed_png", 194, 62,
          [] (juce::Graphics& g, float w, float h)
          { drawDonePill (g, w, h, juce::Colour (70, 160, 245), juce::Colour (36, 118, 222), 0.55f); } },
    };
}
