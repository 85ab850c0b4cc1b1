#pragma once

#include "gpu/dabs/renderers/SpriteRendererTextured_Spill.h"

// Coloured dabs that flow from their first colour into their second along a fade pattern of a fade
// atlas (the first fade tip's red channel), with canvas weave and spill. The renderer of the
// impressionist painter and of the base brush-stroke effect.
class SpriteRenderer2ColorBrush : public SpriteRendererTextured_Spill
{
public:
    // The fade sheet passes to the renderer (may be null); the photo image stays the caller's.
    SpriteRenderer2ColorBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvasMask,
                               const SxImageRgbaBytes* photoImage, SpriteSheet* fadeSheet, PackedColor lightColor,
                               float canvasTextureScale, float spill, float azimuth, float elevation, float depth);
    ~SpriteRenderer2ColorBrush() override;

    juce::String getVertexShader() const override;
    juce::String getFragmentShader() const override;
    void bindExtraAttributes (GLProgram& program) override;
    void setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table) override;
    // A Sprite3Color gets the texture coordinates of its two fade tips (when there is a fade sheet; the
    // dab keeps what it held otherwise); a plain dab gets none.
    void beforeDab (Sprite& dab, DabVertex* corners) override;
    void endDraw (bool finish) override;
    void releaseGlObjects() override;

    SpriteSheet* getFadeSheet() const noexcept { return fadeSheet.get(); }

protected:
    std::unique_ptr<SpriteSheet> fadeSheet;
    uint32_t fadeTexture = 0;
};
