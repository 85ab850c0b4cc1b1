#pragma once

#include "gpu/dabs/renderers/SpriteRendererTextured_Spill.h"

// Intermediate of the depth-only renderers: the spill class without canvas mask or photo. Never made
// by itself.
class SpriteRendererDepthOnlyNormalBrush : public SpriteRendererTextured_Spill
{
protected:
    SpriteRendererDepthOnlyNormalBrush (const SpriteSheetList& sheets, PackedColor lightColor, float azimuth,
                                        float elevation, float depth);
};
