#pragma once

#include "gpu/filters/tone/GPUImageComposite.h"

// Lays the source image over the input with the overlay blend, mixed with the input by strength.
class GPUImageOverlay : public GPUImageComposite
{
public:
    const char* getClassName() const override { return "GPUImageOverlay"; }
    void ensureOutputTexture() override;
};
