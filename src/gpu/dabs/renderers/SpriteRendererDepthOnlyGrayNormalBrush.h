#pragma once

#include "gpu/dabs/renderers/SpriteRendererDepthOnlyNormalBrush.h"

// Dabs as mid-grey relief: grey 0.5 raised and lowered by the light falling on the tip's own normal
// (red and green of the tip), the tip's alpha as coverage, the dab's second option as strength.
class SpriteRendererDepthOnlyGrayNormalBrush : public SpriteRendererDepthOnlyNormalBrush
{
public:
    SpriteRendererDepthOnlyGrayNormalBrush (const SpriteSheetList& sheets, PackedColor lightColor, float azimuth,
                                            float elevation, float depth);

    juce::String getVertexShader() const override;
    juce::String getFragmentShader() const override;
};
