#pragma once

#include "gpu/chain/FrameSize.h"

#include <cstdint>

// The receiving side of a filter-chain node. The defaults do nothing.
class GPUImageInput
{
public:
    virtual ~GPUImageInput() = default;

    // The node's input holds a new frame: process it and pass it on.
    virtual void newFrameReady() {}
    virtual void setInputTexture (uint32_t /*texture*/, int /*index*/) {}
    virtual int nextAvailableTextureIndex() { return 0; }
    virtual void setInputSize (FrameSize /*size*/, int /*index*/) {}
    virtual void setInputRotation (int /*rotation*/, int /*index*/) {}
    virtual FrameSize maximumOutputSize() { return FrameSize::zero(); }
    virtual void endProcessing() {}
};
