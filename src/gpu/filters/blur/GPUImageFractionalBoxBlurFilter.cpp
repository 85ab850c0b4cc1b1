#include "gpu/filters/blur/GPUImageFractionalBoxBlurFilter.h"

#include "gpu/filters/blur/BoxBlurShaderTexts.h"
#include "gpu/gl/GLProgram.h"

void GPUImageFractionalBoxBlurFilter::initWithAlphaWeighting (bool weighted)
{
    alphaWeighted = weighted;
    // The variants share the cache under names of their own.
    if (shareProgram)
        setProgramKey (juce::String (getClassName()) + (weighted ? "AlphaWeighted" : ""));
    const auto vertex = BoxBlurShaderTexts::vertexText ({ 1.0f }, "blurSize", true);
    const auto fragment = BoxBlurShaderTexts::fragmentText (1, 0.2f, 0.4f, 1.0f, weighted);
    initBothStagesWithShaders (vertex, fragment);
    firstBlurSizeUniform = program->uniformIndex ("blurSize");
    secondBlurSizeUniform = secondProgram->uniformIndex ("blurSize");
    setBlurSize (1.0f);
}

void GPUImageFractionalBoxBlurFilter::setBlurSize (float size)
{
    blurSize = size;
    setFloatOfBothStages ("blurSize", size);
}
