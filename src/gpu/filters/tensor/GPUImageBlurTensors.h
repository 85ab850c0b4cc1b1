#pragma once

#include "gpu/chain/GPUImageTwoPassTextureSamplingFilter.h"

// A seven-tap separable blur of a tensor image, repeated passCount times (at least once).
class GPUImageBlurTensors : public GPUImageTwoPassTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageBlurTensors"; }

    void ensureOutputTexture() override;

    // Sets "blurSpread" in both programs at once.
    virtual void setBlurSpread (float spread);

    float getBlurSpread() const noexcept { return spread; }

protected:
    int firstSpreadUniform = 0;
    int secondSpreadUniform = 0;
    float spread = 0.0f;
};
