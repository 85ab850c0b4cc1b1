#pragma once

#include "gpu/filters/tone/GPUImageComposite.h"

class SxImageAlphaByte;

// Mixes the input with the source image through a one-byte mask: mix (input, source, 1 - mask * strength).
class GPUImageMaskBlend : public GPUImageComposite
{
public:
    const char* getClassName() const override { return "GPUImageMaskBlend"; }

    void ensureOutputTexture() override;
    void deleteOutputTexture() override;
    void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture) override;

    // The caller's mask, alive until the render is over.
    virtual void setMaskImage (SxImageAlphaByte* mask);

protected:
    uint32_t maskTexture = 0;
    int maskUniform = 0;
    SxImageAlphaByte* maskImage = nullptr;
};
