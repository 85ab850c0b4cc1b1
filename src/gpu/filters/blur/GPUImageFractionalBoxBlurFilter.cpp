/*
 * Builds a three-tap blur whose side taps move with the blur size, for radii too small for whole
 * texel steps.
 */
#include "gpu/filters/blur/GPUImageFractionalBoxBlurFilter.h"

#include "gpu/filters/blur/BoxBlurShaderTexts.h"

void GPUImageFractionalBoxBlurFilter::initWithAlphaWeighting (bool weighted)
{
    setAlphaWeighting (weighted);
    const auto vertex = BoxBlurShaderTexts::vertexText ({ 1.0f }, "blurSize", true);
    // 0.2 + 2 * 0.4 is already 1, hence the divisor of 1. At blur size 0 the three taps coincide
    // and return the input unchanged.
    const auto fragment = BoxBlurShaderTexts::fragmentText (1, 0.2f, 0.4f, 1.0f, weighted);
    initBothStagesWithShaders (vertex, fragment);
    setBlurSize (1.0f);
}

void GPUImageFractionalBoxBlurFilter::setBlurSize (float size)
{
    blurSize = size;
    setFloatOfBothStages ("blurSize", size);
}
