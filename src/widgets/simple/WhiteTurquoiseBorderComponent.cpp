/*
 * Paints two nested rectangular frames of equal line thickness along the component's edge. The
 * inner one starts one thickness in, so at thickness 2 it begins at pixel 2 and the pair covers 4
 * pixels.
 */
#include "widgets/simple/WhiteTurquoiseBorderComponent.h"

WhiteTurquoiseBorderComponent::WhiteTurquoiseBorderComponent() : WhiteTurquoiseBorderComponent (1) {}

WhiteTurquoiseBorderComponent::WhiteTurquoiseBorderComponent (int lineThickness)
    : SxComponent ({}), thickness (lineThickness)
{
}

void WhiteTurquoiseBorderComponent::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, getWidth(), getHeight(), thickness);
    g.setColour (juce::Colour (78, 191, 208));
    g.drawRect (thickness, thickness, getWidth() - 2 * thickness, getHeight() - 2 * thickness, thickness);
}
