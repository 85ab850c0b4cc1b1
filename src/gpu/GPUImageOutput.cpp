/*
 * Owns a node's output texture and keeps the list of nodes that read from it. targets and
 * targetTextureIndices are parallel, so an entry is added to or erased from both together. A
 * target receives the texture name when it is added, so the texture has to exist by then.
 */
#include "gpu/GPUImageOutput.h"

#include "gpu/GLFunctions.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <algorithm>

void GPUImageOutput::ensureOutputTexture()
{
    if (outputTexture == 0)
        initializeOutputTexture();
}

void GPUImageOutput::cleanup()
{
    removeAllTargets();
    deleteOutputTexture();
}

void GPUImageOutput::initializeOutputTexture()
{
    acquireSharedGLContext();
    glActiveTexture (GL_TEXTURE0);
    GLuint texture = 0;
    glGenTextures (1, &texture);
    outputTexture = texture;
    glBindTexture (GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmap levels, which are not made here; with it the
    // texture would count as incomplete. Storage is not allocated yet either, only the name and
    // its parameters.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture (GL_TEXTURE_2D, 0);
    releaseSharedGLContext();
}

void GPUImageOutput::setInputTextureForTarget (GPUImageInput* target, int index)
{
    target->setInputTexture (outputTexture, index);
}

void GPUImageOutput::addTarget (GPUImageInput* target)
{
    addTargetAtIndex (target, target->nextAvailableTextureIndex());
}

void GPUImageOutput::addTargetAtIndex (GPUImageInput* target, int index)
{
    // A target is held once; adding it again leaves its first index in place.
    if (std::find (targets.begin(), targets.end(), target) != targets.end())
        return;
    setInputTextureForTarget (target, index);
    targets.push_back (target);
    targetTextureIndices.push_back (index);
}

// Takes the target out, resets its input and deletes it, so the caller's pointer is dead
// afterwards. A pointer that is not in the list is left alone.
void GPUImageOutput::removeTarget (GPUImageInput* target)
{
    const auto found = std::find (targets.begin(), targets.end(), target);
    if (found == targets.end())
        return;
    // Left in place, the pointer would dangle after the delete below.
    if (target == targetToIgnore)
        targetToIgnore = nullptr;
    const auto position = (size_t) (found - targets.begin());
    const int index = targetTextureIndices[position];
    target->setInputSize (FrameSize::zero(), index);
    target->setInputTexture (0, index);
    targets.erase (found);
    targetTextureIndices.erase (targetTextureIndices.begin() + (std::ptrdiff_t) position);
    if (auto* node = dynamic_cast<GPUImageOutput*> (target))
        node->cleanup();
    delete target;
}

// Only empties the lists: unlike removeTarget, it neither resets nor deletes the targets.
void GPUImageOutput::removeAllTargets()
{
    targets.clear();
    targetTextureIndices.clear();
}

void GPUImageOutput::deleteOutputTexture()
{
    if (outputTexture != 0)
    {
        acquireSharedGLContext();
        GLuint texture = outputTexture;
        glDeleteTextures (1, &texture);
        outputTexture = 0;
    }
}
