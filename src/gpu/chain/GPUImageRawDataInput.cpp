/*
 * Feeds image bytes into a filter chain. uploadBytes fills the output texture and records the
 * size; processData then announces that size to each target and runs it, so the upload has to come
 * first.
 */
#include "gpu/chain/GPUImageRawDataInput.h"

#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"

void GPUImageRawDataInput::cleanup()
{
    removeAllTargets();
    deleteOutputTexture();
}

void GPUImageRawDataInput::addTargetAtIndex (GPUImageInput* target, int index)
{
    if (outputTexture == 0)
        initializeOutputTexture();
    GPUImageOutput::addTargetAtIndex (target, index);
}

void GPUImageRawDataInput::uploadBytes (const uint8_t* pixels, FrameSize size)
{
    if (outputTexture == 0)
        initializeOutputTexture();
    uploadedSize = size;
    acquireSharedGLContext();
    glBindTexture (GL_TEXTURE_2D, outputTexture);
    // Rows of 4-byte pixels are multiples of 4 at any width (3 pixels make 12 bytes), so GL
    // expects no padding between them.
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    // Storage is specified anew at each upload, so the size may change while the texture name the
    // targets hold stays the same.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, size.widthInPixels(), size.heightInPixels(), 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, pixels);
}

void GPUImageRawDataInput::processData()
{
    // Copies: a target may change the lists it is on while it runs.
    const auto currentTargets = targets;
    const auto currentIndices = targetTextureIndices;
    for (size_t i = 0; i < currentTargets.size(); ++i)
    {
        currentTargets[i]->setInputSize (uploadedSize, currentIndices[i]);
        currentTargets[i]->newFrameReady();
    }
}
