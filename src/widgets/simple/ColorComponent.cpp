/*
 * Fills its whole area with colour, blending where that is translucent.
 */
#include "widgets/simple/ColorComponent.h"

ColorComponent::ColorComponent() : SxComponent ({}) {}

void ColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (colour);
}
