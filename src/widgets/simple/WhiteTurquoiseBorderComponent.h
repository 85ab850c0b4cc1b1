#pragma once

#include "widgets/core/SxComponent.h"

/** A white frame with a turquoise (78, 191, 208) frame inside it, 1 pixel each, or 2 pixels each in the
    thick form. */
class WhiteTurquoiseBorderComponent : public SxComponent
{
public:
    WhiteTurquoiseBorderComponent();
    void paint (juce::Graphics&) override;

protected:
    explicit WhiteTurquoiseBorderComponent (int lineThickness);

private:
    int thickness;
};
