#pragma once

#include "gpu/dabs/SpriteRenderer.h"

class SxImageAlphaByte;

// Coloured dabs whose coverage catches on a canvas weave: the weave mask, tiled at a scale, modulates
// every dab by its canvas strength. Without a mask it draws exactly as the base renderer.
class SpriteRendererTextured : public SpriteRenderer
{
public:
    // The mask is copied; the caller keeps its own. canvasTextureScale: painting pixels per mask pixel.
    SpriteRendererTextured (const SpriteSheetList& sheets, const SxImageAlphaByte* canvasMask, float canvasTextureScale);
    ~SpriteRendererTextured() override;

    juce::String fragmentShaderSource() const override;
    void setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table) override;
    // With randomCanvasOffset each dab reads the weave from (r1 x target width, r2 x target height),
    // r1 then r2 drawn from the shared image random generator.
    void beforeDab (Sprite& dab, DabVertex* corners) override;
    void endDraw (bool finish) override;
    void releaseGlObjects() override;

    virtual void setRandomCanvasOffset (bool random) { randomCanvasOffset = random; }
    bool hasCanvasMask() const noexcept { return canvasMask != nullptr; }

protected:
    // The texels across the weave texture for a stored extent: about one per painting pixel where the
    // weave is drawn smaller than it is stored, else the stored extent.
    int drawnWeaveExtent (int storedExtent) const noexcept;

    std::unique_ptr<SxImageAlphaByte> canvasMask;
    int canvasWidth = 0, canvasHeight = 0;
    float canvasTextureScale = 0.0f;
    bool randomCanvasOffset = false;
    uint32_t canvasTexture = 0;
};
