#pragma once

#include "gpu/chain/GPUImageOutput.h"

// The source of a chain: uploads an image's bytes unchanged into its output texture (an A, R, G, B
// image arrives with alpha in the texture's red channel; the shaders reorder) and runs the chain.
class GPUImageRawDataInput : public GPUImageOutput
{
public:
    GPUImageRawDataInput() = default;

    void cleanup() override;
    // Chains are wired before the first upload: the output texture is made here so that the target
    // learns a real texture name at connection time.
    void addTargetAtIndex (GPUImageInput* target, int index) override;

    // pixels: rows of 4 bytes per pixel, size.width x size.height (truncated).
    virtual void uploadBytes (const uint8_t* pixels, FrameSize size);

    // Each target in connection order gets the uploaded size and then newFrameReady; the whole chain
    // behind the source runs depth first inside this call.
    void processData();

    FrameSize getUploadedSize() const noexcept { return uploadedSize; }

protected:
    FrameSize uploadedSize;
};
