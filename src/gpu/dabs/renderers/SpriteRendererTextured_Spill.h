#pragma once

#include "gpu/dabs/renderers/SpriteRendererTextured.h"

// What the lit coloured-dab renderers share: a directional light, a relief depth, and the spill that
// holds back paint whose brightness differs from the photo underneath (the photo is a texture of the
// target's size). Only ever a base.
class SpriteRendererTextured_Spill : public SpriteRendererTextured
{
public:
    ~SpriteRendererTextured_Spill() override;

    // Tiles the photo along with the target: a target larger than one tile reads the photo resampled to
    // the target's size, tile by tile.
    void renderTiled (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, bool colorDabs,
                      const SxImageRgbaBytes* initialImage, bool begin, bool finish, bool erase) override;
    void setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table) override;
    void endDraw (bool finish) override;
    void releaseGlObjects() override;

    // The light direction of these renderers: theta = (azimuth - 0.7853981634) x 2 pi (azimuth in
    // turns), epsilon = -elevation x pi / 2, normalize (cos e cos t, cos e sin t, sin e).
    static void lightNormal (float azimuth, float elevation, float* out);

    float lightAdjuster = 1.0f;
    float shadowAdjuster = 1.0f;
    float spill = 0.0f;
    float lightAzimuth = 0.0f;
    float lightElevation = 0.0f;
    float depth = 0.0f;
    PackedColor lightColor = 0;
    const SxImageRgbaBytes* photoImage = nullptr;   // not owned; the size of the target

protected:
    SpriteRendererTextured_Spill (const SpriteSheetList& sheets, const SxImageAlphaByte* canvasMask, float canvasTextureScale);

    uint32_t photoTexture = 0;
};
