#pragma once

#include "widgets/core/SxComponent.h"

/** A field filled with a framework colour (transparent black until its creator sets it). */
class ColorComponent : public SxComponent
{
public:
    ColorComponent();
    void paint (juce::Graphics&) override;

    juce::Colour colour;
};
