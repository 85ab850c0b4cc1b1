/*
 * Keeps a node's output texture and its outgoing connections. The two target lists run in
 * parallel: an entry in targetTextureIndices is the input number of the target at the same
 * position, so both must change together. Connecting hands over the texture name as it is at that
 * moment, so the texture should exist before targets are added.
 */
#include "gpu/chain/GPUImageOutput.h"

#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"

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
    outputTexture = createLinearClampedTexture();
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
    // Only the pointer is compared, so one target cannot be connected twice, not even under two
    // different indices.
    if (std::find (targets.begin(), targets.end(), target) != targets.end())
        return;
    setInputTextureForTarget (target, index);
    targets.push_back (target);
    targetTextureIndices.push_back (index);
}

void GPUImageOutput::removeTarget (GPUImageInput* target)
{
    const auto found = std::find (targets.begin(), targets.end(), target);
    if (found == targets.end())
        return;
    // The target is deleted below, and this pointer would be left dangling.
    if (target == targetToIgnore)
        targetToIgnore = nullptr;
    // Taken before the erase, which invalidates the iterator; the index list still needs the
    // position afterwards.
    const auto position = (size_t) (found - targets.begin());
    const int index = targetTextureIndices[position];
    target->setInputSize (FrameSize::zero(), index);
    target->setInputTexture (0, index);
    targets.erase (found);
    targetTextureIndices.erase (targetTextureIndices.begin() + (std::ptrdiff_t) position);
    // Deleting alone would leave the GL objects of a node behind. The caller's own pointer to the
    // target is invalid once this returns.
    if (auto* node = dynamic_cast<GPUImageOutput*> (target))
        node->cleanup();
    delete target;
}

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
        deleteTextureObject (outputTexture);
    }
}
