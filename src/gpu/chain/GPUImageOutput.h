#pragma once

#include "gpu/chain/GPUImageInput.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxImageRgbaBytes;

// A filter-chain node with an output texture and a list of targets (nodes behind it, not owned, except
// that removeTarget deletes the target it removes). GL objects are released only by cleanup, which the
// caller runs before deleting a node; destructors free only lists. Callers hold renderLock.
class GPUImageOutput : public GPUImageInput
{
public:
    GPUImageOutput() = default;
    ~GPUImageOutput() override = default;

    // Creates the output texture when there is none.
    virtual void ensureOutputTexture();
    // removeAllTargets, then deleteOutputTexture.
    virtual void cleanup();
    // A texture name on unit 0 with linear filtering and clamp-to-edge wrapping, without storage.
    virtual void initializeOutputTexture();
    virtual void setInputTextureForTarget (GPUImageInput* target, int index);
    virtual void addTarget (GPUImageInput* target);
    // Hands the target this node's texture at once; a target already connected is ignored.
    virtual void addTargetAtIndex (GPUImageInput* target, int index);
    // Gives the target the zero size and texture 0, disconnects it, cleans it up and deletes it.
    virtual void removeTarget (GPUImageInput* target);
    // Empties the target lists; the targets are neither told nor deleted.
    virtual void removeAllTargets();
    virtual void deleteOutputTexture();
    virtual void forceProcessingAtSize (FrameSize /*size*/) {}
    virtual void forceProcessingAtMaximumSize (FrameSize /*size*/) {}
    virtual uint8_t* readPixels (int& rowBytes) { rowBytes = 0; return nullptr; }
    virtual void releasePixels() {}
    virtual void readPixelsInto (SxImageRgbaBytes& /*image*/) {}

    uint32_t getOutputTexture() const noexcept { return outputTexture; }
    FrameSize getInputSize() const noexcept { return inputSize; }
    const std::vector<GPUImageInput*>& getTargets() const noexcept { return targets; }
    const std::vector<int>& getTargetTextureIndices() const noexcept { return targetTextureIndices; }
    GPUImageInput* getTargetToIgnore() const noexcept { return targetToIgnore; }
    void setTargetToIgnore (GPUImageInput* target) noexcept { targetToIgnore = target; }

protected:
    std::vector<GPUImageInput*> targets;
    std::vector<int> targetTextureIndices;
    uint32_t outputTexture = 0;
    FrameSize inputSize;
    GPUImageInput* targetToIgnore = nullptr;

    JUCE_DECLARE_NON_COPYABLE (GPUImageOutput)
};
