/*
 * Gives each stage of a two-pass filter a sampling step along one axis and repeats the pair of
 * stages on request. initWithStageShaders looks up the step uniforms once the base has made both
 * programs; setupFilterForSize fills them, so it must come later. Rendering hands over to
 * renderRepeatedly with passCount.
 */
#include "gpu/chain/GPUImageTwoPassTextureSamplingFilter.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"

void GPUImageTwoPassTextureSamplingFilter::initWithStageShaders (const juce::String& firstVertex,
                                                                 const juce::String& firstFragment,
                                                                 const juce::String& secondVertex,
                                                                 const juce::String& secondFragment)
{
    GPUImageTwoPassFilter::initWithStageShaders (firstVertex, firstFragment, secondVertex, secondFragment);
    firstTexelWidthUniform = program->uniformIndex ("texelWidthOffset");
    firstTexelHeightUniform = program->uniformIndex ("texelHeightOffset");
    secondTexelWidthUniform = secondProgram->uniformIndex ("texelWidthOffset");
    secondTexelHeightUniform = secondProgram->uniformIndex ("texelHeightOffset");
}

// For a 720 x 1280 frame the second stage steps 1/720 in width. The first steps 1/1280 down the
// frame; when the input rotation swaps the sides, that direction runs along the source texture's
// width, so the same 1/1280 goes into the width uniform. Both sides must be non-zero, as they are
// divisors.
void GPUImageTwoPassTextureSamplingFilter::setupFilterForSize (FrameSize size)
{
    acquireSharedGLContext();
    program->use();
    if (FilterShaders::rotationSwapsWidthAndHeight (inputRotation))
    {
        glUniform1f (firstTexelWidthUniform, 1.0f / size.height);
        glUniform1f (firstTexelHeightUniform, 0.0f);
    }
    else
    {
        glUniform1f (firstTexelWidthUniform, 0.0f);
        glUniform1f (firstTexelHeightUniform, 1.0f / size.height);
    }
    secondProgram->use();
    glUniform1f (secondTexelWidthUniform, 1.0f / size.width);
    glUniform1f (secondTexelHeightUniform, 0.0f);
}

// The key also reaches the second stage's program, since programForSecondStage falls back to the
// class name only when programKey is empty.
void GPUImageTwoPassTextureSamplingFilter::setAlphaWeighting (bool weighted)
{
    alphaWeighted = weighted;
    if (shareProgram)
        setProgramKey (juce::String (getClassName()) + (weighted ? "AlphaWeighted" : ""));
}

void GPUImageTwoPassTextureSamplingFilter::renderToTexture (const float* vertices, const float* textureCoordinates,
                                                            uint32_t sourceTexture)
{
    renderRepeatedly (vertices, textureCoordinates, sourceTexture, passCount);
}
