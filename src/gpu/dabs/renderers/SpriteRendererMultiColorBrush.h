#pragma once

#include "gpu/dabs/renderers/SpriteRenderer2ColorBrush.h"

// The two-colour renderer without the fade atlas: its dabs mix their two colours by the tip's own grey.
// Never made by itself; the surface-normal renderer picks its program.
class SpriteRendererMultiColorBrush : public SpriteRenderer2ColorBrush
{
public:
    juce::String getVertexShader() const override;
    void bindExtraAttributes (GLProgram&) override {}
    // The canvas strength and weave offset only; no fade coordinates.
    void beforeDab (Sprite& dab, DabVertex* corners) override;

protected:
    using SpriteRenderer2ColorBrush::SpriteRenderer2ColorBrush;
};
