/*
 * Averages a source image along directions derived from a tensor field, one pass per angle.
 * initWithTensorField builds the program and looks up its uniforms, and setSourceImage notes the
 * pixels; both must have run before renderToTexture draws anything. Each render uploads the source
 * once and then runs the passes, where drawPass turns the field into a direction texture for its
 * angle, draws and deletes that texture. The source sits on texture unit 3 and the directions on
 * unit 4, matching the sampler uniforms.
 */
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
#include "core/system/DevLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
    // Leaves the texture bound on whichever unit is active, so the caller selects the unit first.
    // Rows must be tightly packed; at four bytes per pixel they always meet the alignment of 4.
    // glTexImage2D copies the pixels before it returns.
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

// A step of 45 gives 8 passes, 50 gives 7 (7.2 truncated) and 400 gives 1. The step must be above
// 0.
int GPUImageAnisotropic::passCountForAngleStep (float step) noexcept
{
    return std::max (1, truncToInt (360.0 / (double) step));
}

bool GPUImageAnisotropic::initWithTensorField (SxImageRgbaFloat* field, float newAmplitude, float newStepLength,
                                               float newAngleStep, float newGaussPrecision)
{
    // Written as a negated comparison because NaN fails every comparison and would slip past a
    // test for <= 0. Returning here leaves the members as they were.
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
    initWithPassCount (TensorShaderTexts::streamlineVertex,
                       FilterShaders::channelOrderFunctions + TensorShaderTexts::streamlineFragmentBody,
                       passCountForAngleStep (angleStep));
    acquireSharedGLContext();
    tensorUniform = program->uniformIndex ("tensorImageTexture");
    sourceUniform = program->uniformIndex ("srcImageTexture");
    totalPassesUniform = program->uniformIndex ("totalPasses");
    stepUniform = program->uniformIndex ("dl");
    precisionUniform = program->uniformIndex ("gauss_prec");
    return true;
}

// Stores only the pointer; the upload happens at each render, so pixels changed in between show up
// in the next one.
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
            // Multiplies the symmetric matrix (t[1], t[2]; t[2], t[3]) by the unit vector of the
            // angle; t[0] is not read.
            const float e0 = t[1] * c + t[2] * s;
            const float e1 = t[2] * c + t[3] * s;
            // Scales the vector to a length of about 1.1, and the small constant prevents a
            // division by zero. For t[1] = 1, t[2] = 0 at angle 0, e0 = 1 and e1 = 0, giving bytes
            // 198 and 128. A zero tensor gives 128 and 128, meaning no direction.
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
    // Two textures, because a pass cannot sample the one it is drawing into.
    outputTexture = createNearestClampedTexture();
    secondOutputTexture = createNearestClampedTexture();
}

void GPUImageAnisotropic::deleteOutputTexture()
{
    GPUImageMultiPassTextureSamplingFilter::deleteOutputTexture();
    deleteTextureObject (directionTexture);
    deleteTextureObject (sourceTexture);
}

// Needs this filter's program in use, since glUniform1i writes to the current program. Unit 4
// stays active, so the upload binds the directions where the sampler looks for them.
void GPUImageAnisotropic::uploadDirectionTexture (float angle)
{
    glActiveTexture (GL_TEXTURE4);
    directionTexture = createLinearClampedTexture();
    glUniform1i (tensorUniform, 4);
    // The reference takes over the new image and releases it on return, which is fine once the
    // upload has copied the bytes.
    const auto directions = SxRef<SxImageRgbaBytes>::adopt (createDirectionImage (angle));
    uploadRgba (directionTexture, directions->getData(), directions->getWidth(), directions->getHeight());
}

// Passes must run in order from 0, as passAngle carries over from one to the next; pass 0 resets
// it for a new render. With a step of 45, passes 0 to 7 use 0, 45, up to 315 degrees.
void GPUImageAnisotropic::drawPass (int pass)
{
    // Summed rather than multiplied: each pass's angle is the float sum of the steps before it.
    passAngle = pass == 0 ? 0.0f : passAngle + angleStep;
    uploadDirectionTexture (passAngle);
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, sourceTexture);
    glUniform1i (sourceUniform, 3);
    glUniform1i (totalPassesUniform, passCount);
    glUniform1f (stepUniform, stepLength);
    // The amplitude reaches the shader as part of this product and must not be negative: amplitude
    // 2 with precision 3 gives sqrt(4) * 3 = 6.
    glUniform1f (precisionUniform, (float) (std::sqrt (2.0 * (double) amplitude) * (double) gaussPrecision));
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    // Waits until the GPU has finished the pass, so its direction texture is no longer being read
    // when it is deleted.
    glFinish();
    deleteTextureObject (directionTexture);
}

void GPUImageAnisotropic::renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t inputSource)
{
    if (preventRendering || tensorField == nullptr || sourcePixels == nullptr || ! hasFrameToRenderInto())
        return;
    acquireSharedGLContext();
    glActiveTexture (GL_TEXTURE0);
    // The source texture outlives a render, so the previous one is deleted here before its handle
    // is overwritten.
    deleteTextureObject (sourceTexture);
    sourceTexture = createLinearClampedTexture();
    uploadRgba (sourceTexture, sourcePixels, sourceWidth, sourceHeight);
    renderPasses (vertices, textureCoordinates, inputSource);
}
