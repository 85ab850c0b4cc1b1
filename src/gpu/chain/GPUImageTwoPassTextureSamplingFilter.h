#pragma once

#include "gpu/chain/GPUImageTwoPassFilter.h"

// A two-pass filter for separable kernels: both stages declare "texelWidthOffset" and "texelHeightOffset";
// the first pass steps one texel along the frame's vertical axis, the second one texel horizontally.
class GPUImageTwoPassTextureSamplingFilter : public GPUImageTwoPassFilter
{
public:
    const char* getClassName() const override { return "GPUImageTwoPassTextureSamplingFilter"; }

    void setupFilterForSize (FrameSize size) override;
    void initWithStageShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                               const juce::String& secondVertex, const juce::String& secondFragment) override;

protected:
    int firstTexelWidthUniform = 0;
    int firstTexelHeightUniform = 0;
    int secondTexelWidthUniform = 0;
    int secondTexelHeightUniform = 0;
};
