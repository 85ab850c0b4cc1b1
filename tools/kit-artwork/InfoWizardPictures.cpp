// The information wizard's controls: next and previous chevrons of 82 x 60 (shown at 41 x 30), white
// for the normal state and blue for over and down, and the page dots of 18 x 18 (shown at 9 x 9), blue
// for the current page and grey for the others.

#include "KitPicture.h"

namespace
{
    const juce::Colour blue (40, 140, 255);
    const juce::Colour grey (150, 150, 150);

    void drawChevron (juce::Graphics& g, float w, float h, bool next, juce::Colour colour)
    {
        const float x0 = next ? w * 0.40f : w * 0.60f, x1 = next ? w * 0.60f : w * 0.40f;
        juce::Path chevron;
        chevron.startNewSubPath (x0, h * 0.22f);
        chevron.lineTo (x1, h * 0.5f);
        chevron.lineTo (x0, h * 0.78f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.strokePath (chevron, { h * 0.12f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded },
                      juce::AffineTransform::translation (0.0f, 2.0f));
        g.setColour (colour);
        g.strokePath (chevron, { h * 0.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded });
    }

    void drawDot (juce::Graphics& g, float w, float h, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillEllipse (1.0f, 1.0f, w - 2.0f, h - 2.0f);
    }

    const KitPictureGroup infoWizardPictures {
        { "info_wizard_next_white_png", 82, 60, [] (juce::Graphics& g, float w, float h) { drawChevron (g, w, h, true, juce::Colours::white); } },
        { "info_wizard_next_blue_png", 82, 60, [] (juce::Graphics& g, float w, float h) { drawChevron (g, w, h, true, blue); } },
        { "info_wizard_previous_white_png", 82, 60, [] (juce::Graphics& g, float w, float h) { drawChevron (g, w, h, false, juce::Colours::white); } },
        { "info_wizard_previous_blue_png", 82, 60, [] (juce::Graphics& g, float w, float h) { drawChevron (g, w, h, false, blue); } },
        { "info_wizard_dot_current_png", 18, 18, [] (juce::Graphics& g, float w, float h) { drawDot (g, w, h, blue); } },
        { "info_wizard_dot_png", 18, 18, [] (juce::Graphics& g, float w, float h) { drawDot (g, w, h, grey); } },
    };
}
