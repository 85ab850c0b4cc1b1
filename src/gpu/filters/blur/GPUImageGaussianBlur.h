#pragma once

#include "gpu/chain/GPUImageFilterGroup.h"

// A Gaussian blur approximated by repeated box blurs, chosen by size (radius r = blurSize / 2):
//   r <= 1.5          one fractional box blur with blurSize r
//   r <= 12           one generated box blur of radius r
//   2r <= 175         two Box8 blurs, spreads r / 10 and 1
//   above             Box8 with 4 passes and spread 0.07 r, then Box12 with 3 passes
class GPUImageGaussianBlur : public GPUImageFilterGroup
{
public:
    static constexpr float fractionalLimit = 1.5f;
    static constexpr float generatedLimit = 12.0f;
    static constexpr float twoBox8Limit = 175.0f;   // on 2r

    virtual void setup (int passCount, bool alphaWeighted, float blurSize);
    virtual void buildFilters (int passCount, float blurSize);

    void setProgramKey (const juce::String& key) { programKey = key; }
    float getBoxRadius() const noexcept { return boxRadius; }

protected:
    float boxRadius = 0.0f;
    bool alphaWeighted = false;
};
