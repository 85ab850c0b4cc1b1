#pragma once

#include "gpu/chain/GPUImageTwoPassTextureSamplingFilter.h"

// A three-tap separable blur (0.2 centre, 0.4 each side) with taps blurSize texels away.
class GPUImageFractionalBoxBlurFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageFractionalBoxBlurFilter"; }

    virtual void initWithAlphaWeighting (bool alphaWeighted);
    virtual void setBlurSize (float size);

    float getBlurSize() const noexcept { return blurSize; }

protected:
    float blurSize = 0.0f;
};
