#pragma once

#include "widgets/core/SxComponent.h"

/** A black 1-pixel frame inset by one, inside a 1-pixel frame of the given colour. */
class SxBorderComponent : public SxComponent
{
public:
    explicit SxBorderComponent (const juce::Colour& frameColour);
    void paint (juce::Graphics&) override;

    juce::Colour frameColour;
};
