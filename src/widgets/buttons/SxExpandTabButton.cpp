/*
 * Draws the tab and its chevron from the button's state; setPointsUp changes direction and tooltip
 * together so that they agree.
 */
#include "widgets/buttons/SxExpandTabButton.h"

SxExpandTabButton::SxExpandTabButton (const juce::String& name) : juce::Button (name)
{
    setTooltip ("Show more presets");
}

void SxExpandTabButton::setPointsUp (bool up)
{
    pointsUp = up;
    setTooltip (up ? "Show more presets" : "Show fewer presets");
    repaint();
}

void SxExpandTabButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    // Pressed takes priority over hover, and at rest the zero alpha skips the tab.
    const float alpha = down ? 0.15f : highlighted ? 0.07f : 0.0f;
    if (alpha > 0.0f)
    {
        juce::Path tab;
        // Only the top corners are rounded; the 6 extra pixels of height fall below the button and
        // are clipped.
        tab.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight() + 6.0f,
                                 6.0f, 6.0f, true, true, false, false);
        g.setColour (juce::Colour (232, 232, 232).withAlpha (alpha));
        g.fillPath (tab);
    }
    const float cx = bounds.getCentreX(), cy = bounds.getCentreY() + 1.0f;
    // y grows downwards, so -3 puts the tip 3 pixels above the centre and the ends 3 below, which
    // points up.
    const float d = pointsUp ? -3.0f : 3.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 6.0f, cy - d);
    chevron.lineTo (cx, cy + d);
    chevron.lineTo (cx + 6.0f, cy - d);
    g.setColour (isEnabled() ? juce::Colour (74, 74, 74) : juce::Colour (160, 160, 160));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
