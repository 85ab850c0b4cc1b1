#pragma once

#include "gpu/chain/GPUImageMultiPassTextureSamplingFilter.h"

class SxImageRgbaBytes;

// Smooths its input along an orientation image (GPUImageGetTensorsAngle's encoding), passCount times.
// The orientation image is the caller's and must stay alive until the render is over.
class GPUImageAnisotropicSmooth : public GPUImageMultiPassTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageAnisotropicSmooth"; }

    void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture) override;

    // length: steps each way (at least 1); docScale: the step in texels, written with two decimals.
    virtual void initWithTensorImage (SxImageRgbaBytes* tensorImage, float length, float docScale);

    // The fragment text initWithTensorImage builds.
    static juce::String fragmentTextFor (float length, float docScale);

protected:
    int tensorUniform = 0;
    uint32_t tensorTexture = 0;
    SxImageRgbaBytes* tensorImage = nullptr;
};
