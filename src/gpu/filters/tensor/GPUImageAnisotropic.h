#pragma once

#include "gpu/chain/GPUImageMultiPassTextureSamplingFilter.h"

class SxImageRgbaBytes;
class SxImageRgbaFloat;

// Averages a source image along streamlines of a float tensor field for a fan of directions, one pass per
// direction, each pass adding its average / passCount onto the previous pass's result (the ping-pong of the
// multi-pass base, over nearest-sampled textures). The field and the source pixels are the caller's until
// the render is over.
class GPUImageAnisotropic : public GPUImageMultiPassTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageAnisotropic"; }

    void initializeOutputTexture() override;
    void deleteOutputTexture() override;
    void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture) override;

    // Passes = trunc (360 / angleStep), at least 1. An angle step of 0 or less (or not a number) is
    // refused: false, and the node stays uninitialised.
    virtual bool initWithTensorField (SxImageRgbaFloat* field, float amplitude, float stepLength, float angleStep,
                                      float gaussPrecision);
    // The field applied to the direction at angle degrees, as bytes A (x) and R (y) around 128; owned
    // by the caller.
    virtual SxImageRgbaBytes* createDirectionImage (float angle);
    virtual void setSourceImage (const uint8_t* pixels, int width, int height);

    static int passCountForAngleStep (float angleStep) noexcept;

    int getPassCount() const noexcept { return passCount; }

protected:
    // Each pass samples the field turned by angleStep degrees more than the pass before.
    void drawPass (int pass) override;
    void uploadDirectionTexture (float angle);

    int tensorUniform = 0;
    uint32_t directionTexture = 0;
    const uint8_t* sourcePixels = nullptr;
    int sourceWidth = 0, sourceHeight = 0;
    int sourceUniform = 0;
    uint32_t sourceTexture = 0;
    float amplitude = 0.0f, stepLength = 0.0f, angleStep = 0.0f, gaussPrecision = 0.0f;
    float passAngle = 0.0f;
    int totalPassesUniform = 0, stepUniform = 0, precisionUniform = 0;
    SxImageRgbaFloat* tensorField = nullptr;
};
