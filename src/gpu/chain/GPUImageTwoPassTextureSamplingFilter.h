#pragma once

#include "gpu/chain/GPUImageTwoPassFilter.h"

// A two-pass filter for separable kernels: both stages declare "texelWidthOffset" and "texelHeightOffset";
// the first pass steps one texel along the frame's vertical axis, the second one texel horizontally. Both
// stages run passCount times over, each round reading the one before (once for a count of 1 or less).
class GPUImageTwoPassTextureSamplingFilter : public GPUImageTwoPassFilter
{
public:
    const char* getClassName() const override { return "GPUImageTwoPassTextureSamplingFilter"; }

    void setupFilterForSize (FrameSize size) override;
    void initWithStageShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                               const juce::String& secondVertex, const juce::String& secondFragment) override;
    void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture) override;

    virtual void setPassCount (int count) { passCount = count; }
    int getPassCount() const noexcept { return passCount; }
    bool isAlphaWeighted() const noexcept { return alphaWeighted; }

protected:
    // Before the programs are made: with a shared program, the alpha-weighted variant is cached under a
    // name of its own (the class name + "AlphaWeighted").
    void setAlphaWeighting (bool weighted);

    int passCount = 0;
    bool alphaWeighted = false;
    int firstTexelWidthUniform = 0;
    int firstTexelHeightUniform = 0;
    int secondTexelWidthUniform = 0;
    int secondTexelHeightUniform = 0;
};
