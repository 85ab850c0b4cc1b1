#pragma once

#include "gpu/chain/GPUImageTextureSamplingFilter.h"

// Saturation, contrast and gamma in one pass:
//   grey   = dot (rgb, weights)
//   rgb    = mix (grey, rgb, saturateAmount)              1 keeps the colour, 0 is grey
//   rgb    = (rgb - 0.5) * contrastAmount + 0.5           contrastAmount = contrast + 1
//   rgb    = pow (clamp (rgb, 0, 1), 1 / gammaAmount)     gammaAmount = gamma + 1; above 1 brightens
// Alpha is kept. Saturation 1, contrast 0 and gamma 0 leave the image as it is.
class GPUImageSaturateContrastGamma : public GPUImageTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageSaturateContrastGamma"; }

    void ensureOutputTexture() override;
    void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture) override;

    // Components 2 to 4 of the value become the weights; the first is not used.
    virtual void setConversionWeights (const float value[4]);
    virtual void setSaturation (float amount);
    virtual void setContrast (float amount);
    virtual void setGamma (float amount);

    const float* getConversionWeights() const noexcept { return weights; }

protected:
    int saturateUniform = 0, contrastUniform = 0, gammaUniform = 0, conversionUniform = 0;
    float weights[3] = { 0.2125f, 0.7154f, 0.0721f };
};
