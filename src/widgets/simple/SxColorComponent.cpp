#include "widgets/simple/SxColorComponent.h"

SxColorComponent::SxColorComponent() : SxComponent ({}) {}

void SxColorComponent::setColor (uint32_t packedColor)
{
    color = packedColor;
}

void SxColorComponent::paint (juce::Graphics& g)
{
    // Memory order alpha, red, green, blue: the low byte of the little-endian value is alpha.
    const auto a = (juce::uint8) (color & 0xFF);
    const auto r = (juce::uint8) ((color >> 8) & 0xFF);
    const auto gr = (juce::uint8) ((color >> 16) & 0xFF);
    const auto b = (juce::uint8) ((color >> 24) & 0xFF);
    g.fillAll (juce::Colour (r, gr, b, a));
}
