/*
 * Smooths an image along the directions held in a second image, with the step count and step size
 * written into the shader as constants. initWithTensorImage builds the program from
 * fragmentTextFor and remembers the orientation image without uploading it. Each render then
 * uploads that image to a temporary texture, runs the passes and deletes the texture again, so
 * changes to the image take effect at the next render. A different length or scale needs a new
 * initialisation.
 */
#include "gpu/filters/tensor/GPUImageAnisotropicSmooth.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/ColourShaderFunctions.h"
#include "gpu/filters/tensor/TensorShaderTexts.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>

juce::String GPUImageAnisotropicSmooth::fragmentTextFor (float length, float docScale)
{
    // Truncates: 7.9 gives 7 steps, and 0.4 gives 0, which is raised to 1.
    const int steps = std::max (truncToInt (length), 1);
    const auto body = TensorShaderTexts::anisotropicSmoothBody.replace ("HARD_CODED_LENGTH", juce::String (steps));
    const auto text = FilterShaders::channelOrderFunctions + ColourShaderFunctions::colourFunctions + body;
    // Two decimals make even a whole scale a float literal: 2 becomes "2.00". A scale below 0.005
    // would be written as "0.00".
    return text.replace ("DOC_SCALE", juce::String (docScale, 2));
}

void GPUImageAnisotropicSmooth::initWithTensorImage (SxImageRgbaBytes* image, float length, float docScale)
{
    tensorImage = image;
    initWithShaders (FilterShaders::defaultVertexShader, fragmentTextFor (length, docScale));
    tensorUniform = program->uniformIndex ("tensorImageTexture");
}

void GPUImageAnisotropicSmooth::renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture)
{
    // Without orientation data nothing is drawn, and the output keeps whatever it held.
    if (tensorImage == nullptr || tensorImage->isEmpty())
        return;
    acquireSharedGLContext();
    glActiveTexture (GL_TEXTURE4);
    tensorTexture = createLinearClampedTexture();
    glBindTexture (GL_TEXTURE_2D, tensorTexture);
    // The program has to be in use before glUniform1i, which writes to the current one. Unit 4 is
    // still active, so the upload below goes to the texture just bound.
    program->use();
    glUniform1i (tensorUniform, 4);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, tensorImage->getWidth(), tensorImage->getHeight(), 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, tensorImage->getData());

    renderPasses (vertices, textureCoordinates, sourceTexture);

    // Deleted only after the passes, since each of them samples it.
    deleteTextureObject (tensorTexture);
}
