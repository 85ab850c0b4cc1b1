/*
 * Uses the plain dab vertex program and sends dabs straight to the spill renderer, past the
 * two-colour class's fade lookup.
 */
#include "gpu/dabs/renderers/SpriteRendererMultiColorBrush.h"

#include "gpu/dabs/BrushShaders.h"

juce::String SpriteRendererMultiColorBrush::getVertexShader() const
{
    return BrushShaders::dabVertex;
}

void SpriteRendererMultiColorBrush::beforeDab (Sprite& dab, DabVertex* corners)
{
    SpriteRendererTextured_Spill::beforeDab (dab, corners);
}
