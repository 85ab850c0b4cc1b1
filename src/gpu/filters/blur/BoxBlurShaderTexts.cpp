/*
 * Builds the GLSL source of the fixed-tap blurs as strings, so that the number of taps and their
 * weights become constants in the shader. The vertex text works out one pair of coordinates per
 * offset and passes them on as varyings, which the fragment text samples and sums. Both texts take
 * the varying names from tapName, so a pair index means the same tap in each. A vertex and a
 * fragment text used together must be built for the same number of offsets.
 */
#include "gpu/filters/blur/BoxBlurShaderTexts.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/ColourShaderFunctions.h"

juce::String BoxBlurShaderTexts::tapName (size_t index, bool left)
{
    static const char* const counts[] = { "one", "two", "three", "four", "five", "six", "seven", "eight" };
    const juce::String count = index < 8 ? counts[index] : juce::String ((int) index + 1);
    // Index 0 gives "oneStepLeftTextureCoordinate", index 1 "twoStepsLeftTextureCoordinate": the
    // plural starts at the second pair.
    return count + (index == 0 ? "Step" : "Steps") + (left ? "Left" : "Right") + "TextureCoordinate";
}

juce::String BoxBlurShaderTexts::vertexText (const std::vector<float>& offsets, const juce::String& scaleUniform, bool scaled)
{
    juce::String text ("precision highp float; precision highp int;"
                       " attribute vec4 position; attribute vec4 inputTextureCoordinate;"
                       " uniform highp float texelWidthOffset; uniform highp float texelHeightOffset;");
    text << " uniform highp float " << scaleUniform << ";"
         << " varying highp vec2 centerTextureCoordinate;";
    for (size_t i = 0; i < offsets.size(); ++i)
        text << " varying highp vec2 " << tapName (i, true) << "; varying highp vec2 " << tapName (i, false) << ";";
    text << " void main() { gl_Position = position;"
         << " highp vec2 step = vec2(texelWidthOffset, texelHeightOffset)" << (scaled ? " * " + scaleUniform : juce::String()) << ";"
         << " centerTextureCoordinate = inputTextureCoordinate.xy;";
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        // One decimal keeps a whole offset a float literal: 1.0f is written as "1.0", where a bare
        // "1" would be an int that GLSL ES does not convert. An offset finer than a tenth would be
        // rounded.
        const auto offset = juce::String (offsets[i], 1);
        text << " " << tapName (i, true) << " = inputTextureCoordinate.xy - step * " << offset << ";"
             << " " << tapName (i, false) << " = inputTextureCoordinate.xy + step * " << offset << ";";
    }
    return text + " }";
}

juce::String BoxBlurShaderTexts::fragmentText (size_t offsetCount, float centreWeight, float sideWeight, float divisor,
                                               bool alphaWeighted)
{
    juce::String text (FilterShaders::channelOrderFunctions);
    if (alphaWeighted)
        text << ColourShaderFunctions::alphaFunctions;
    text << " uniform sampler2D inputImageTexture; varying highp vec2 centerTextureCoordinate;";
    for (size_t i = 0; i < offsetCount; ++i)
        text << " varying highp vec2 " << tapName (i, true) << "; varying highp vec2 " << tapName (i, false) << ";";
    // Two decimals, for the same literal rule; weights finer than a hundredth are rounded in the
    // text.
    const auto centre = juce::String (centreWeight, 2), side = juce::String (sideWeight, 2);
    if (! alphaWeighted)
    {
        text << " void main() { highp vec4 sum = texture2D(inputImageTexture, centerTextureCoordinate) * " << centre << ";";
        for (size_t i = 0; i < offsetCount; ++i)
            text << " sum += (texture2D(inputImageTexture, " << tapName (i, true) << ") + texture2D(inputImageTexture, "
                 << tapName (i, false) << ")) * " << side << ";";
        // The divisor should equal the sum of the weights so that a flat area keeps its value:
        // with 4 pairs, 0.5 + 8 * 1.0 gives 8.50.
        return text + " gl_FragColor = sum / " + juce::String (divisor, 2) + "; }";
    }
    // Each tap counts by its own alpha, so the colour of transparent pixels does not bleed into
    // the result. An opaque red tap beside a fully transparent one of equal weight averages to
    // full red, not half. The running alphaSum takes the divisor's place here.
    text << " highp vec4 colourSum; highp float alphaSum;"
            " void addTap(highp vec2 p, highp float weight) {"
            " highp vec4 c = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, p)));"
            " colourSum += c * (c.a * weight); alphaSum += c.a * weight; }"
            " void main() { colourSum = vec4(0.0); alphaSum = 0.0;"
            " highp vec4 centerTexel = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate)));"
            " addTap(centerTextureCoordinate, " << centre << ");";
    for (size_t i = 0; i < offsetCount; ++i)
        text << " addTap(" << tapName (i, true) << ", " << side << "); addTap(" << tapName (i, false) << ", " << side << ");";
    return text + " highp vec4 colour = alphaSum > 0.0 ? colourSum / alphaSum : vec4(0.0);"
                  " colour.a = centerTexel.a; gl_FragColor = swizzleOut(preMultiplyAlpha(colour)); }";
}
