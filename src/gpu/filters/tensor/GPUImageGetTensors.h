#pragma once

#include "gpu/chain/GPUImageTextureSamplingFilter.h"

// Structure tensors of its input, encoded as TensorShaderTexts describes.
class GPUImageGetTensors : public GPUImageTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageGetTensors"; }
    void ensureOutputTexture() override;
};
