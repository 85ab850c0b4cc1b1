/*
 * Pairs the plain dab vertex program with the grey relief fragment program; the sheets, the light
 * and the depth go unchanged to the depth-only base, which stores the light's values and the
 * depth.
 */
#include "gpu/dabs/renderers/SpriteRendererDepthOnlyGrayNormalBrush.h"

#include "gpu/dabs/BrushShaders.h"

SpriteRendererDepthOnlyGrayNormalBrush::SpriteRendererDepthOnlyGrayNormalBrush (const SpriteSheetList& sheetList,
                                                                                PackedColor colour, float azimuth,
                                                                                float elevation, float reliefDepth)
    : SpriteRendererDepthOnlyNormalBrush (sheetList, colour, azimuth, elevation, reliefDepth)
{
}

juce::String SpriteRendererDepthOnlyGrayNormalBrush::getVertexShader() const { return BrushShaders::dabVertex; }
juce::String SpriteRendererDepthOnlyGrayNormalBrush::getFragmentShader() const { return BrushShaders::greyReliefDab; }
