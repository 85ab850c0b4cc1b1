#pragma once

#include "gpu/dabs/renderers/SpriteRendererMultiColorBrush.h"

// Multi-colour dabs lit through a normal-map atlas laid out like the brush atlas (same tip rectangles):
// the smoothed normal under each fragment takes the light. The base of the dual-pass renderer.
class SpriteRendererMultiColorSurfaceNormalBrush : public SpriteRendererMultiColorBrush
{
public:
    // The normal sheet passes to the renderer; without one (null) no normal texture is ever made.
    SpriteRendererMultiColorSurfaceNormalBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvasMask,
                                                const SxImageRgbaBytes* photoImage, SpriteSheet* normalSheet,
                                                PackedColor lightColor, float canvasTextureScale, float spill,
                                                float azimuth, float elevation, float depth);
    ~SpriteRendererMultiColorSurfaceNormalBrush() override;

    juce::String getFragmentShader() const override;
    void setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table) override;
    void endDraw (bool finish) override;
    void releaseGlObjects() override;

    bool hasNormalTexture() const noexcept { return normalTexture != 0; }

    // The normal atlas gets reduced levels, as the tip atlas has, so tips drawn far smaller than the
    // atlas holds them keep their light without their ridges aliasing into pixel noise.
    bool normalLevels = false;

protected:
    std::unique_ptr<SpriteSheet> normalSheet;
    uint32_t normalTexture = 0;
    bool noNormals = true;
    bool normalTextureOwned = false;
};
