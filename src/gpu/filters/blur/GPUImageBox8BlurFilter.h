#pragma once

#include "gpu/filters/blur/GPUImageBox4BlurFilter.h"

// Nine taps: the centre and 1.5, 3.5, 5.5, 7.5 steps times the spread on each side.
class GPUImageBox8BlurFilter : public GPUImageBox4BlurFilter
{
public:
    const char* getClassName() const override { return "GPUImageBox8BlurFilter"; }
    void initWithAlphaWeighting (bool alphaWeighted) override;
};
