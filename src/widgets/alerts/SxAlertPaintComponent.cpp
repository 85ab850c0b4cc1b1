/*
 * Draws whatever the text field holds at each paint, so a change while it is showing needs a
 * repaint.
 */
#include "widgets/alerts/SxAlertPaintComponent.h"

SxAlertPaintComponent::SxAlertPaintComponent() : SxComponent ({}) {}

void SxAlertPaintComponent::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (17.0f));
    g.setOpacity (1.0f);
    g.setColour (juce::Colour (250, 250, 250));
    g.drawFittedText (text, getLocalBounds(), juce::Justification::left, 8, 1.0f);
}
