/*
 * Turns a list of tap offsets into the programs of both blur stages and keeps the spread that may
 * scale those offsets.
 */
#include "gpu/filters/blur/GPUImageBox4BlurFilter.h"

#include "gpu/filters/blur/BoxBlurShaderTexts.h"

void GPUImageBox4BlurFilter::initWithTaps (bool weighted, const std::vector<float>& offsets, bool scaledBySpread)
{
    setAlphaWeighting (weighted);
    // Side taps weigh 1 and the centre 0.5, so the divisor is the tap count plus 0.5: six offsets
    // give 12 + 0.5 = 12.5.
    const auto taps = (float) (2 * offsets.size());
    const auto vertex = BoxBlurShaderTexts::vertexText (offsets, "blurSpread", scaledBySpread);
    const auto fragment = BoxBlurShaderTexts::fragmentText (offsets.size(), 0.5f, 1.0f, taps + 0.5f, weighted);
    initBothStagesWithShaders (vertex, fragment);
    // Every build resets the spread to 1, so a caller's own spread has to be set afterwards.
    setBlurSpread (1.0f);
}

void GPUImageBox4BlurFilter::setBlurSpread (float value)
{
    spread = value;
    setFloatOfBothStages ("blurSpread", value);
}
