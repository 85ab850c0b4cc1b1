#pragma once

#include "gpu/chain/GPUImageTwoPassTextureSamplingFilter.h"

#include <vector>

// Base of the fixed sparse box blurs: taps at fixed offsets (times "blurSpread" where the class uses it)
// on both sides of a half-weighted centre, repeated passCount times. Subclasses name their taps.
class GPUImageBox4BlurFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageBox4BlurFilter"; }

    virtual void initWithAlphaWeighting (bool alphaWeighted) = 0;
    virtual void setBlurSpread (float spread);

    float getBlurSpread() const noexcept { return spread; }

protected:
    // Builds both stages from the tap offsets; scaledBySpread false leaves "blurSpread" declared but unused.
    void initWithTaps (bool alphaWeighted, const std::vector<float>& offsets, bool scaledBySpread);

    float spread = 0.0f;
};
