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

    /** Creates the output texture when there is none. */
    virtual void ensureOutputTexture();

    /** Releases the node's GL objects: removeAllTargets, then deleteOutputTexture. The owner calls it,
        holding renderLock, before deleting the node; a subclass that owns more GL objects (framebuffer,
        program) releases them too and calls this. */
    virtual void cleanup();

    /** Makes outputTexture a new texture name on unit 0 with linear filtering and clamp-to-edge
        wrapping, without storage (the framebuffer gives it storage of the frame's size). */
    virtual void initializeOutputTexture();

    /** Hands the target this node's output texture as its input number index. A node whose result
        lives in another texture (a group's last filter) overrides it. */
    virtual void setInputTextureForTarget (GPUImageInput* target, int index);

    /** addTargetAtIndex at the target's nextAvailableTextureIndex. */
    virtual void addTarget (GPUImageInput* target);

    /** Connects the target as input number index and hands it the texture at once; a target already
        connected is ignored. The target is not owned until removeTarget. */
    virtual void addTargetAtIndex (GPUImageInput* target, int index);

    /** Gives the target the zero size and texture 0, disconnects it, cleans it up and deletes it.
        A target that is not connected is left alone. */
    virtual void removeTarget (GPUImageInput* target);

    /** Empties the target lists; the targets are neither told nor deleted. */
    virtual void removeAllTargets();

    /** Deletes the output texture when there is one. */
    virtual void deleteOutputTexture();

    /** Renders at this size in pixels whatever the input size (a zero size is ignored); the default
        does nothing. */
    virtual void forceProcessingAtSize (FrameSize /*size*/) {}

    /** Renders at most at this size, aspect kept; the default does nothing. */
    virtual void forceProcessingAtMaximumSize (FrameSize /*size*/) {}

    /** Reads the latest result back as RGBA rows in the framebuffer's row order and sets rowBytes.
        The buffer belongs to the node until releasePixels, which the caller must call; rendering is held
        off in between. The default returns nullptr with rowBytes 0. */
    virtual uint8_t* readPixels (int& rowBytes) { rowBytes = 0; return nullptr; }

    /** Frees the buffer of readPixels and lets the node render again. */
    virtual void releasePixels() {}

    /** Reads the latest result into an image of the frame's width (and at least its height), bytes as
        GL stores them; an image that does not fit is left alone and the mismatch logged. */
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
