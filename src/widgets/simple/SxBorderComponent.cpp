/*
 * Draws two nested one-pixel outlines; at 100 by 40 the black one starts at 1, 1 and measures 98
 * by 38.
 */
#include "widgets/simple/SxBorderComponent.h"

SxBorderComponent::SxBorderComponent (const juce::Colour& colour) : SxComponent ({}), frameColour (colour) {}

void SxBorderComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, getWidth() - 2, getHeight() - 2, 1);
    g.setColour (frameColour);
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}
