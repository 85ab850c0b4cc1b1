#pragma once

#include "gpu/filters/blur/GPUImageBox4BlurFilter.h"

// Thirteen taps: the centre and 1.5 to 11.5 steps on each side. The spread is declared and stored but
// does not move the taps.
class GPUImageBox12BlurFilter : public GPUImageBox4BlurFilter
{
public:
    const char* getClassName() const override { return "GPUImageBox12BlurFilter"; }
    void initWithAlphaWeighting (bool alphaWeighted) override;
};
