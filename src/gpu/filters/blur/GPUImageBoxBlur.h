#pragma once

#include "gpu/chain/GPUImageTwoPassTextureSamplingFilter.h"

// A separable box blur whose fragment text is generated for its radius (12 at most): pairs of bilinear
// taps two texels apart, the last pair weighted by the radius's fraction. Repeated passCount times.
class GPUImageBoxBlur : public GPUImageTwoPassTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageBoxBlur"; }

    virtual void initWithRadius (int passCount, bool alphaWeighted, float radius, float offsetMultiplier);
    virtual juce::String vertexShaderText() const;
    virtual juce::String fragmentShaderText() const;
    virtual void setRadius (float value) { radius = value; }
    virtual void setOffsetMultiplier (float value) { offsetMultiplier = value; }

    float getRadius() const noexcept { return radius; }

protected:
    float radius = 0.0f;
    float offsetMultiplier = 0.0f;
};
