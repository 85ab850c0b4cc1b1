#include "gpu/filters/tensor/GPUImageAnisotropic.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/tensor/TensorShaderTexts.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/buffers/SxImageRgbaFloat.h"
#include "imaging/pixels/TruncateToInt.h"
#include "platform/DevLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
    uint32_t createNearestClampedTexture()
    {
        GLuint texture = 0;
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture (GL_TEXTURE_2D, 0);
        return texture;
    }

    void uploadRgba (uint32_t texture, const uint8_t* pixels, int width, int height)
    {
        glBindTexture (GL_TEXTURE_2D, texture);
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }

    uint8_t clampDirectionByte (float v) noexcept
    {
        const int t = truncToInt (v);
        return (uint8_t) (t <= 0 ? 0 : (t >= 255 ? 255 : t));
    }
}

int GPUImageAnisotropic::passCountForAngleStep (float step) noexcept
{
    return std::max (1, truncToInt (360.0 / (double) step));
}

bool GPUImageAnisotropic::initWithTensorField (SxImageRgbaFloat* field, float newAmplitude, float newStepLength,
                                               float newAngleStep, float newGaussPrecision)
{
    if (! (newAngleStep > 0.0f))
    {
        DevLog::write ("gpu", "GPUImageAnisotropic: angle step " + juce::String (newAngleStep) + " refused");
        return false;
    }
    tensorField = field;
    amplitude = newAmplitude;
    stepLength = newStepLength;
    angleStep = newAngleStep;
    gaussPrecision = newGaussPrecision;
    passCount = passCountForAngleStep (angleStep);

    initWithShaders (TensorShaderTexts::streamlineVertex,
                     FilterShaders::channelOrderFunctions + TensorShaderTexts::streamlineFragmentBody);
    currentPass = 0;
    acquireSharedGLContext();
    tensorUniform = program->uniformIndex ("tensorImageTexture");
    texelWidthUniform = program->uniformIndex ("texelWidth");
    texelHeightUniform = program->uniformIndex ("texelHeight");
    sourceUniform = program->uniformIndex ("srcImageTexture");
    totalPassesUniform = program->uniformIndex ("totalPasses");
    stepUniform = program->uniformIndex ("dl");
    precisionUniform = program->uniformIndex ("gauss_prec");
    return true;
}

void GPUImageAnisotropic::setSourceImage (const uint8_t* pixels, int width, int height)
{
    sourcePixels = pixels;
    sourceWidth = width;
    sourceHeight = height;
}

SxImageRgbaBytes* GPUImageAnisotropic::createDirectionImage (float angle)
{
    auto* image = new SxImageRgbaBytes (tensorField->getWidth(), tensorField->getHeight());
    image->clear();
    const float radians = (float) ((double) angle * juce::MathConstants<double>::pi / 180.0);
    const float c = std::cos (radians), s = std::sin (radians);
    const int width = image->getWidth();
    for (int y = 0; y < image->getHeight(); ++y)
    {
        const float* t = tensorField->getRow (y);
        uint8_t* out = image->getRow (y);
        for (int x = 0; x < width; ++x, t += 4, out += 4)
        {
            const float e0 = t[1] * c + t[2] * s;
            const float e1 = t[2] * c + t[3] * s;
            const float k = (float) (1.1 / std::sqrt ((double) e1 * e1 + (double) e0 * e0 + 0.00001));
            out[0] = clampDirectionByte (e0 * k * 64.0f + 128.0f);
            out[1] = clampDirectionByte (e1 * k * 64.0f + 128.0f);
            out[2] = 0;
            out[3] = 0;
        }
    }
    return image;
}

//==============================================================================
void GPUImageAnisotropic::initializeOutputTexture()
{
    acquireSharedGLContext();
    glActiveTexture (GL_TEXTURE1);
    outputTexture = createNearestClampedTexture();
    secondOutputTexture = createNearestClampedTexture();
}

void GPUImageAnisotropic::deleteOutputTexture()
{
    acquireSharedGLContext();
    deleteTextureObject (outputTexture);
    deleteTextureObject (secondOutputTexture);
    deleteTextureObject (directionTexture);
    deleteTextureObject (sourceTexture);
}

void GPUImageAnisotropic::createFilterFBO (FrameSize size)
{
    framebuffer = createFramebufferOver (outputTexture, size);
    secondFramebuffer = createFramebufferOver (secondOutputTexture, size);
}

void GPUImageAnisotropic::destroyFilterFBO()
{
    GPUImageFilter::destroyFilterFBO();
    destroySecondFramebuffer (secondFramebuffer);
}

void GPUImageAnisotropic::setSecondFilterFBO()
{
    bindSecondFramebuffer (secondFramebuffer);
}

void GPUImageAnisotropic::setupFilterForSize (FrameSize size)
{
    texelWidth = 1.0f / size.width;
    texelHeight = 1.0f / size.height;
    acquireSharedGLContext();
    program->use();
    glUniform1f (texelWidthUniform, texelWidth);
    glUniform1f (texelHeightUniform, texelHeight);
}

uint8_t* GPUImageAnisotropic::readPixels (int& rowBytes)
{
    acquireSharedGLContext();
    return readBoundFrame (rowBytes);
}

void GPUImageAnisotropic::readPixelsInto (SxImageRgbaBytes& image)
{
    acquireSharedGLContext();
    readBoundFrameInto (image);
}

//==============================================================================
void GPUImageAnisotropic::uploadDirectionTexture (float angle)
{
    glActiveTexture (GL_TEXTURE4);
    directionTexture = createLinearClampedTexture();
    glUniform1i (tensorUniform, 4);
    const auto directions = SxRef<SxImageRgbaBytes>::adopt (createDirectionImage (angle));
    uploadRgba (directionTexture, directions->getData(), directions->getWidth(), directions->getHeight());
}

void GPUImageAnisotropic::drawPass()
{
    glUniform1i (totalPassesUniform, passCount);
    glUniform1f (stepUniform, stepLength);
    glUniform1f (precisionUniform, (float) (std::sqrt (2.0 * (double) amplitude) * (double) gaussPrecision));
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
    deleteTextureObject (directionTexture);
}

void GPUImageAnisotropic::renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t inputSource)
{
    if (preventRendering || tensorField == nullptr || sourcePixels == nullptr || ! hasFrameToRenderInto())
        return;
    beginRender (inputSource);
    pointQuadAttributes (positionAttribute, textureCoordinateAttribute, vertices, textureCoordinates);

    uploadDirectionTexture (0.0f);

    glActiveTexture (GL_TEXTURE0);
    deleteTextureObject (sourceTexture);
    sourceTexture = createLinearClampedTexture();
    uploadRgba (sourceTexture, sourcePixels, sourceWidth, sourceHeight);
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, sourceTexture);
    glUniform1i (sourceUniform, 3);
    drawPass();

    float angle = 0.0f;
    for (currentPass = 1; currentPass < passCount; ++currentPass)
    {
        angle += angleStep;
        uint32_t readTexture;
        if ((currentPass & 1) != 0)
        {
            setSecondFilterFBO();
            readTexture = outputTexture;
        }
        else
        {
            setFilterFBO();
            readTexture = secondOutputTexture;
        }
        beginLaterPass (readTexture);
        uploadDirectionTexture (angle);
        glActiveTexture (GL_TEXTURE3);
        glBindTexture (GL_TEXTURE_2D, sourceTexture);
        glUniform1i (sourceUniform, 3);
        glUniform1f (texelWidthUniform, texelWidth);
        glUniform1f (texelHeightUniform, texelHeight);
        drawPass();
    }
    // The framebuffer of the last pass stays bound: the read-back reads it.
}
