#pragma once

#include "widgets/core/SxComponent.h"

/** The alert's message: font 17, left-justified from the top, wrapped (never squeezed), at most 8 lines. */
class SxAlertPaintComponent : public SxComponent
{
public:
    SxAlertPaintComponent();
    void paint (juce::Graphics&) override;

    juce::String text;
};
