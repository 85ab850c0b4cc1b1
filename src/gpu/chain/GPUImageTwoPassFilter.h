#pragma once

#include "gpu/chain/GPUImageFilter.h"

// Two programs per render: the first renders the input into the output texture as a one-program filter
// does, the second renders that texture into the second output texture, which is the node's result (what
// its targets receive and what read-back returns). The second program is cached under "secondProgram"
// followed by the node's program key.
class GPUImageTwoPassFilter : public GPUImageFilter
{
public:
    GPUImageTwoPassFilter() = default;

    const char* getClassName() const override { return "GPUImageTwoPassFilter"; }

    void cleanup() override;
    void initializeOutputTexture() override;
    void setInputTextureForTarget (GPUImageInput* target, int index) override;
    void deleteOutputTexture() override;
    // The base's meaning kept: one vertex and one fragment text, here for both stages (so the inherited
    // initWithFragmentShader gives two stages of that fragment text over the default vertex shader).
    void initWithShaders (const juce::String& vertexText, const juce::String& fragmentText) override;
    void bindAttributes() override;
    void createFilterFBO (FrameSize size) override;
    void destroyFilterFBO() override;
    void setOutputFBO() override;
    void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture) override;

    // Two fragment texts, both stages with the default vertex shader.
    void initWithFragmentShaders (const juce::String& firstFragment, const juce::String& secondFragment);

    virtual void initWithStageShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                                       const juce::String& secondVertex, const juce::String& secondFragment);
    virtual GLProgram* programForSecondStage (const juce::String& vertexText, const juce::String& fragmentText);
    virtual bool linkSecondProgram();
    virtual void deleteSecondProgram();
    virtual void setSecondInt (int value, const juce::String& name);
    virtual void setSecondFloat (const juce::String& name, float value);
    virtual void setSecondVec2 (FrameSize size, const juce::String& name);
    virtual void setSecondProgramUniforms();

    GLProgram* getSecondProgram() const noexcept { return secondProgram; }
    uint32_t getSecondOutputTexture() const noexcept { return secondOutputTexture; }
    uint32_t getSecondFramebuffer() const noexcept { return secondFramebuffer; }
    const StoredUniforms<float>& getSecondStoredFloats() const noexcept { return secondFloats; }

protected:
    // The repetition rule of the repeating subclasses: one two-pass render with the caller's coordinates,
    // then, up to passCount renders in all, again upright from the node's own second output texture.
    void renderRepeatedly (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture, int passCount);
    // Both stages from one shader pair (the separable kernels), and a float uniform of both.
    void initBothStagesWithShaders (const juce::String& vertexText, const juce::String& fragmentText);
    void setFloatOfBothStages (const juce::String& name, float value);

    uint32_t secondOutputTexture = 0;
    GLProgram* secondProgram = nullptr;
    int secondPositionAttribute = 0;
    int secondTextureCoordinateAttribute = 0;
    int secondInputTextureUniform = 0;
    uint32_t secondFramebuffer = 0;
    StoredUniforms<int> secondInts;
    StoredUniforms<float> secondFloats;
    StoredUniforms<FrameSize> secondVectors;
};
