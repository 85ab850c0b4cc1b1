#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Texts of the fixed-tap box blurs: taps at +-offset steps around the centre along the pass's texel step.
namespace BoxBlurShaderTexts
{
    // Vertex text: "texelWidthOffset", "texelHeightOffset" and the named scale uniform (declared always;
    // multiplies the step when scaled is true). Varyings centerTextureCoordinate, then
    // oneStepLeft/RightTextureCoordinate, twoStepsLeft/Right..., one pair per offset.
    juce::String vertexText (const std::vector<float>& offsets, const juce::String& scaleUniform, bool scaled);

    // Plain: (centreWeight * centre + sideWeight * each side sample) / divisor, raw channels.
    // Alpha-weighted: samples de-multiplied after swizzleIn, colour = sum (sample * alpha * weight) /
    // sum (alpha * weight) with the centre's alpha, written pre-multiplied; a neighbourhood without alpha
    // gives transparent black.
    juce::String fragmentText (size_t offsetCount, float centreWeight, float sideWeight, float divisor, bool alphaWeighted);

    // The varying name of tap pair i (0-based) on one side: "oneStepLeftTextureCoordinate", ...
    juce::String tapName (size_t index, bool left);
}
