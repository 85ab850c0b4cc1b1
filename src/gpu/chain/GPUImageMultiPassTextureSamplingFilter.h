#pragma once

#include "gpu/chain/GPUImageTextureSamplingFilter.h"

// Runs its program several times, alternating between two framebuffers: even passes draw into the
// output texture, odd ones into the second output texture, each reading the other. The framebuffer of the
// last pass stays bound and is what the read-back reads. Subclasses call renderPasses from renderToTexture,
// and may draw each pass their own way (drawPass).
class GPUImageMultiPassTextureSamplingFilter : public GPUImageTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageMultiPassTextureSamplingFilter"; }

    void initializeOutputTexture() override;
    void deleteOutputTexture() override;
    uint8_t* readPixels (int& rowBytes) override;
    void readPixelsInto (SxImageRgbaBytes& image) override;
    void initWithShaders (const juce::String& vertexText, const juce::String& fragmentText) override;
    void createFilterFBO (FrameSize size) override;
    void destroyFilterFBO() override;
    void setOutputFBO() override;

    virtual void initWithPassCount (const juce::String& vertexText, const juce::String& fragmentText, int passCount);
    virtual void setSecondFilterFBO();
    virtual void setPassCount (int count) { passCount = count; }

    void renderPasses (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture);

    uint32_t getSecondOutputTexture() const noexcept { return secondOutputTexture; }
    uint32_t getSecondFramebuffer() const noexcept { return secondFramebuffer; }
    int getCurrentPass() const noexcept { return currentPass; }

protected:
    // Draws the quad of one pass once its framebuffer, program and input are set, and waits for GL to
    // finish it.
    virtual void drawPass (int pass);

    int filterPassUniform = 0;
    uint32_t secondOutputTexture = 0;
    uint32_t secondFramebuffer = 0;
    int currentPass = 0;
    int passCount = 0;
};
