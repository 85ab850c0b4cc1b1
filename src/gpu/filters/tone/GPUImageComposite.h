#pragma once

#include "gpu/chain/GPUImageFilter.h"

class SxImageRgbaBytes;

// Base of the two-image nodes: the chain's input on unit 0, a second image (the source image, the
// caller's until the render is over) uploaded at each render on unit 3, and a strength. The texel sizes
// are those of the source image, so it must be set before the first render.
class GPUImageComposite : public GPUImageFilter
{
public:
    const char* getClassName() const override { return "GPUImageComposite"; }

    void deleteOutputTexture() override;
    void initWithShaders (const juce::String& vertexText, const juce::String& fragmentText) override;
    void setupFilterForSize (FrameSize size) override;
    void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture) override;

    virtual void setStrength (float value);
    virtual void setSourceImage (SxImageRgbaBytes* image);

    float getStrength() const noexcept { return strength; }
    float getTexelWidth() const noexcept { return texelWidth; }
    float getTexelHeight() const noexcept { return texelHeight; }

protected:
    // Steps 1 to 4 of a render: framebuffer, uniforms, input on unit 0, source image on unit 3. False
    // when there is nothing to render.
    bool prepareRender (const float* vertices, const float* textureCoordinates, uint32_t inputTexture);

    int texelWidthUniform = 0, texelHeightUniform = 0;
    float texelWidth = 0.0f, texelHeight = 0.0f;
    int sourceUniform = 0;
    int sourceWidthUniform = 0, sourceHeightUniform = 0, strengthUniform = 0;
    uint32_t sourceTexture = 0;
    float strength = 1.0f;
    SxImageRgbaBytes* sourceImage = nullptr;
};
