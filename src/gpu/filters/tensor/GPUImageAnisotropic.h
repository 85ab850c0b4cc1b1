#pragma once

#include "gpu/chain/GPUImageFilter.h"

class SxImageRgbaBytes;
class SxImageRgbaFloat;

// Averages a source image along streamlines of a float tensor field for a fan of directions, one pass per
// direction, each pass adding its average / passCount onto the previous pass's result (ping-pong between
// two framebuffers). The field and the source pixels are the caller's until the render is over.
class GPUImageAnisotropic : public GPUImageFilter
{
public:
    const char* getClassName() const override { return "GPUImageAnisotropic"; }

    void initializeOutputTexture() override;
    void deleteOutputTexture() override;
    uint8_t* readPixels (int& rowBytes) override;
    void readPixelsInto (SxImageRgbaBytes& image) override;
    void setupFilterForSize (FrameSize size) override;
    void createFilterFBO (FrameSize size) override;
    void destroyFilterFBO() override;
    void setOutputFBO() override {}
    void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture) override;

    // Passes = trunc (360 / angleStep), at least 1. An angle step of 0 or less (or not a number) is
    // refused: false, and the node stays uninitialised.
    virtual bool initWithTensorField (SxImageRgbaFloat* field, float amplitude, float stepLength, float angleStep,
                                      float gaussPrecision);
    virtual void setSecondFilterFBO();
    // The field applied to the direction at angle degrees, as bytes A (x) and R (y) around 128; owned
    // by the caller.
    virtual SxImageRgbaBytes* createDirectionImage (float angle);
    virtual void setSourceImage (const uint8_t* pixels, int width, int height);

    static int passCountForAngleStep (float angleStep) noexcept;

    int getPassCount() const noexcept { return passCount; }
    int getCurrentPass() const noexcept { return currentPass; }

protected:
    void uploadDirectionTexture (float angle);
    void drawPass();

    int texelWidthUniform = 0, texelHeightUniform = 0;
    float texelWidth = 0.0f, texelHeight = 0.0f;
    int tensorUniform = 0;
    uint32_t directionTexture = 0;
    const uint8_t* sourcePixels = nullptr;
    int sourceWidth = 0, sourceHeight = 0;
    int sourceUniform = 0;
    uint32_t sourceTexture = 0;
    uint32_t secondOutputTexture = 0;
    uint32_t secondFramebuffer = 0;
    int currentPass = 0;
    float amplitude = 0.0f, stepLength = 0.0f, angleStep = 0.0f, gaussPrecision = 0.0f;
    int passCount = 0;
    int totalPassesUniform = 0, stepUniform = 0, precisionUniform = 0;
    SxImageRgbaFloat* tensorField = nullptr;
};
