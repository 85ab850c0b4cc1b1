/*
 * Gives the spill renderer a null canvas mask and a canvas scale of zero, then stores the light
 * and relief depth in inherited fields.
 */
#include "gpu/dabs/renderers/SpriteRendererDepthOnlyNormalBrush.h"

SpriteRendererDepthOnlyNormalBrush::SpriteRendererDepthOnlyNormalBrush (const SpriteSheetList& sheetList, PackedColor colour,
                                                                        float azimuth, float elevation, float reliefDepth)
    : SpriteRendererTextured_Spill (sheetList, nullptr, 0.0f)
{
    lightColor = colour;
    lightAzimuth = azimuth;
    lightElevation = elevation;
    depth = reliefDepth;
}
