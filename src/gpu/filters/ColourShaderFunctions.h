#pragma once

#include <juce_core/juce_core.h>

// GLSL helper texts that several filter nodes put after the channel-order functions.
namespace ColourShaderFunctions
{
    // rgb2hsv, hsv2rgb, rgb2hsl, hsl2rgb and the rgbToYuv matrix.
    extern const juce::String colourFunctions;

    // deMultiplyAlpha divides red, green and blue by alpha (a fully transparent colour gives 0 rather
    // than a division by zero); preMultiplyAlpha multiplies them by it. Alpha is unchanged by both.
    extern const juce::String alphaFunctions;

    // Pass-through vertex text with precision words: position through, textureCoordinate from the
    // attribute's x and y.
    extern const juce::String passThroughVertex;
}
