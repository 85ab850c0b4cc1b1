/*
 * Adds uniforms for the step of one texel and for a strength to the base filter: their locations
 * are looked up once the program exists, and the values go straight to the program.
 */
#include "gpu/chain/GPUImageTextureSamplingFilter.h"

#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"

void GPUImageTextureSamplingFilter::initWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    GPUImageFilter::initWithShaders (vertexText, fragmentText);
    texelWidthUniform = program->uniformIndex ("texelWidth");
    texelHeightUniform = program->uniformIndex ("texelHeight");
    strengthUniform = program->uniformIndex ("strength");
}

void GPUImageTextureSamplingFilter::setupFilterForSize (FrameSize size)
{
    acquireSharedGLContext();
    program->use();
    // One pixel in 0..1 texture coordinates: a width of 200 gives 0.005. Neither side may be zero.
    texelWidth = 1.0f / size.width;
    texelHeight = 1.0f / size.height;
    glUniform1f (texelWidthUniform, texelWidth);
    glUniform1f (texelHeightUniform, texelHeight);
}

void GPUImageTextureSamplingFilter::setStrength (float value)
{
    // glUniform1f writes to the program in use, hence the two calls before it. The value is not
    // kept in the node.
    acquireSharedGLContext();
    program->use();
    glUniform1f (strengthUniform, value);
}
