#pragma once

#include "gpu/chain/GPUImageTwoPassTextureSamplingFilter.h"

// A seven-tap separable blur of a tensor image, repeated passCount times (at least once).
class GPUImageBlurTensors : public GPUImageTwoPassTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageBlurTensors"; }

    void ensureOutputTexture() override;
    void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture) override;

    // Sets "blurSpread" in both programs at once.
    virtual void setBlurSpread (float spread);
    virtual void setPassCount (int count) { passCount = count; }

    float getBlurSpread() const noexcept { return spread; }
    int getPassCount() const noexcept { return passCount; }

protected:
    int firstSpreadUniform = 0;
    int secondSpreadUniform = 0;
    int passCount = 0;
    float spread = 0.0f;
};
