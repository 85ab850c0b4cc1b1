#pragma once

#include "gpu/chain/GPUImageFilter.h"

// A filter whose shader samples neighbours: "texelWidth" and "texelHeight" are 1/width and 1/height of
// the frame, sent when the framebuffer is made; "strength" is sent at once by setStrength.
class GPUImageTextureSamplingFilter : public GPUImageFilter
{
public:
    const char* getClassName() const override { return "GPUImageTextureSamplingFilter"; }

    void initWithShaders (const juce::String& vertexText, const juce::String& fragmentText) override;
    void setupFilterForSize (FrameSize size) override;
    virtual void setStrength (float value);

    float getTexelWidth() const noexcept { return texelWidth; }
    float getTexelHeight() const noexcept { return texelHeight; }

protected:
    int texelWidthUniform = 0;
    int texelHeightUniform = 0;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    int strengthUniform = 0;
};
