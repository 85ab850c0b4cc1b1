#include "gpu/chain/GPUImageMultiPassTextureSamplingFilter.h"

#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

void GPUImageMultiPassTextureSamplingFilter::initializeOutputTexture()
{
    acquireSharedGLContext();
    glActiveTexture (GL_TEXTURE1);
    outputTexture = createLinearClampedTexture();
    secondOutputTexture = createLinearClampedTexture();
}

void GPUImageMultiPassTextureSamplingFilter::deleteOutputTexture()
{
    acquireSharedGLContext();
    deleteTextureObject (outputTexture);
    deleteTextureObject (secondOutputTexture);
}

uint8_t* GPUImageMultiPassTextureSamplingFilter::readPixels (int& rowBytes)
{
    acquireSharedGLContext();
    glFinish();
    glGetError();
    return readBoundFrame (rowBytes);
}

void GPUImageMultiPassTextureSamplingFilter::readPixelsInto (SxImageRgbaBytes& image)
{
    acquireSharedGLContext();
    glFinish();
    glGetError();
    readBoundFrameInto (image);
}

void GPUImageMultiPassTextureSamplingFilter::initWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    GPUImageTextureSamplingFilter::initWithShaders (vertexText, fragmentText);
}

void GPUImageMultiPassTextureSamplingFilter::initWithPassCount (const juce::String& vertexText,
                                                                const juce::String& fragmentText, int count)
{
    initWithShaders (vertexText, fragmentText);
    passCount = count;
    currentPass = 0;
    filterPassUniform = program->uniformIndex ("filterPass");
}

void GPUImageMultiPassTextureSamplingFilter::createFilterFBO (FrameSize size)
{
    framebuffer = createFramebufferOver (outputTexture, size);
    glGetError();
    secondFramebuffer = createFramebufferOver (secondOutputTexture, size);
    glGetError();
}

void GPUImageMultiPassTextureSamplingFilter::destroyFilterFBO()
{
    GPUImageTextureSamplingFilter::destroyFilterFBO();
    destroySecondFramebuffer (secondFramebuffer);
}

void GPUImageMultiPassTextureSamplingFilter::setSecondFilterFBO()
{
    bindSecondFramebuffer (secondFramebuffer);
}

void GPUImageMultiPassTextureSamplingFilter::setOutputFBO()
{
    if ((currentPass & 1) != 0)
        setSecondFilterFBO();
    else
        setFilterFBO();
}

void GPUImageMultiPassTextureSamplingFilter::renderPasses (const float* vertices, const float* textureCoordinates,
                                                           uint32_t sourceTexture)
{
    if (! hasFrameToRenderInto())
        return;
    acquireSharedGLContext();
    setFilterFBO();
    program->use();
    setUniformsForProgram();
    glUniform1i (filterPassUniform, currentPass);
    glClearColor (backgroundColor[0], backgroundColor[1], backgroundColor[2], backgroundColor[3]);
    glClear (GL_COLOR_BUFFER_BIT);
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, sourceTexture);
    glUniform1i (inputTextureUniform, 2);
    pointQuadAttributes (positionAttribute, textureCoordinateAttribute, vertices, textureCoordinates);
    drawPass (0);

    for (int pass = 1; pass < passCount; ++pass)
    {
        currentPass = pass;
        GLuint readTexture;
        if ((pass & 1) != 0)
        {
            setSecondFilterFBO();
            readTexture = outputTexture;
        }
        else
        {
            acquireSharedGLContext();
            setFilterFBO();
            readTexture = secondOutputTexture;
        }
        // The pass number goes in before the input is bound, as in the first pass: the other order
        // breaks the smoothing on Mesa.
        program->use();
        glUniform1i (filterPassUniform, pass);
        beginLaterPass (readTexture);
        glUniform1f (texelWidthUniform, texelWidth);
        glUniform1f (texelHeightUniform, texelHeight);
        drawPass (pass);
    }
    // currentPass names the last pass drawn, so setOutputFBO binds the framebuffer holding the result.
}

void GPUImageMultiPassTextureSamplingFilter::drawPass (int /*pass*/)
{
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
}
