/*
 * Draws the two-image blend with a third texture made from a one-byte mask. The base class
 * prepares the framebuffer, input and source image, then this code adds the mask on unit 4 and
 * issues the draw. The mask pointer is borrowed and read at each render.
 */
#include "gpu/filters/tone/GPUImageMaskBlend.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/ColourShaderFunctions.h"
#include "gpu/filters/tone/CompositeShaderTexts.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "core/system/DevLog.h"

void GPUImageMaskBlend::ensureOutputTexture()
{
    initWithShaders (ColourShaderFunctions::passThroughVertex,
                     FilterShaders::channelOrderFunctions + CompositeShaderTexts::maskBlendBody);
    // Looked up here because the base class does not know this sampler; the program exists once
    // initWithShaders has returned.
    maskUniform = program->uniformIndex ("maskImageTexture");
}

void GPUImageMaskBlend::setMaskImage (SxImageAlphaByte* mask)
{
    maskImage = mask;
}

void GPUImageMaskBlend::renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t input)
{
    // The mask is tested before prepareRender, so a skipped render has not yet bound a framebuffer
    // or uploaded the source image.
    if (maskImage == nullptr || maskImage->isEmpty())
    {
        DevLog::write ("gpu", "GPUImageMaskBlend: render without a mask skipped");
        return;
    }
    if (! prepareRender (vertices, textureCoordinates, input))
        return;
    // The mask is widened to RGBA to match the upload format, and the shader reads its red
    // channel. glTexImage2D copies the pixels, so this buffer may go when the method ends.
    const auto grey = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (maskImage->getWidth(), maskImage->getHeight()));
    grey->setFromGray (*maskImage);
    glActiveTexture (GL_TEXTURE4);
    deleteTextureObject (maskTexture);
    maskTexture = createLinearClampedTexture();
    glBindTexture (GL_TEXTURE_2D, maskTexture);
    glUniform1i (maskUniform, 4);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, grey->getWidth(), grey->getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  grey->getData());
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
}

void GPUImageMaskBlend::deleteOutputTexture()
{
    // The base call goes first because it makes the context current, which deleting the mask
    // texture needs too.
    GPUImageComposite::deleteOutputTexture();
    deleteTextureObject (maskTexture);
}
