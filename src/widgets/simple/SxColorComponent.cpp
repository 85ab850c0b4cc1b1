/*
 * Keeps the colour packed and converts it with colourFromPacked on each paint, not when set.
 */
#include "widgets/simple/SxColorComponent.h"

#include "widgets/core/PackedColor.h"

SxColorComponent::SxColorComponent() : SxComponent ({}) {}

void SxColorComponent::setColor (uint32_t packedColor)
{
    color = packedColor;
}

void SxColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (colourFromPacked (color));
}
