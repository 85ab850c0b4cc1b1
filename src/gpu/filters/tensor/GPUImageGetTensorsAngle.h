#pragma once

#include "gpu/chain/GPUImageTextureSamplingFilter.h"

// The orientation image of a blurred tensor image (encoding in TensorShaderTexts). Its program is
// always shared through the cache.
class GPUImageGetTensorsAngle : public GPUImageTextureSamplingFilter
{
public:
    const char* getClassName() const override { return "GPUImageGetTensorsAngle"; }
    void ensureOutputTexture() override;
};
