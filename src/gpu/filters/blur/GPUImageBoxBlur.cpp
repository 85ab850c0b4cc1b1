/*
 * Generates the shader texts of a box blur for one particular radius and builds both stages from
 * them. The radius fixes how many tap pairs are written out and how much the outermost pair
 * counts, while the offset multiplier is written into the vertex text as the length of a step. The
 * fragment text comes in a plain form, divided by a constant, and an alpha-weighted form, divided
 * by a total summed in the shader. Because these values are constants in the text, changing the
 * radius or multiplier later only stores it until initWithRadius runs again.
 */
#include "gpu/filters/blur/GPUImageBoxBlur.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/ColourShaderFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
    const char* const crlf = "\r\n";

    // %f reads a double, hence the casts. It also writes a decimal point with six digits, so 2
    // becomes "2.000000", a valid GLSL float literal.
    juce::String formatted (const char* format, float a)
    {
        return juce::String::formatted (format, (double) a);
    }

    juce::String formatted (const char* format, float a, float b)
    {
        return juce::String::formatted (format, (double) a, (double) b);
    }

    juce::String formatted (const char* format, float a, float b, float c, float d)
    {
        return juce::String::formatted (format, (double) a, (double) b, (double) c, (double) d);
    }
}

void GPUImageBoxBlur::initWithRadius (int passes, bool weighted, float newRadius, float multiplier)
{
    // These members have to be set before the texts are requested, because vertexShaderText and
    // fragmentShaderText read them.
    passCount = passes;
    alphaWeighted = weighted;
    radius = newRadius;
    offsetMultiplier = multiplier;
    const auto vertex = vertexShaderText();
    const auto fragment = fragmentShaderText();
    // The second stage gets the same texts, requested anew through the virtual methods.
    initWithStageShaders (vertex, fragment, vertexShaderText(), fragmentShaderText());
}

juce::String GPUImageBoxBlur::vertexShaderText() const
{
    return juce::String ("attribute vec4 position; attribute vec2 inputTextureCoordinate; uniform highp float "
                         "texelWidthOffset;uniform highp float texelHeightOffset; varying highp vec2 "
                         "centerTextureCoordinate; varying highp vec2 texelOffset;")
         + formatted (" void main(){ gl_Position = position; highp vec2 offset = vec2(texelWidthOffset*%f, "
                      "texelHeightOffset*%f); texelOffset = offset; centerTextureCoordinate = inputTextureCoordinate;}",
                      offsetMultiplier, offsetMultiplier);
}

juce::String GPUImageBoxBlur::fragmentShaderText() const
{
    // One pair covers two units of radius, and the last pair carries the fraction. Radius 5 gives
    // half 2.5, so 3 pairs at offsets 1.5, 3.5 and 5.5 with a last weight of 1 - (3 - 2.5) = 0.5.
    // Radius 4 gives 2 pairs with a last weight of 1, so the blur grows smoothly rather than in
    // jumps. Radius 0 gives no pairs and leaves the centre alone.
    const float half = std::min (12.0f, radius) * 0.5f;
    const int pairs = (int) std::ceil (half);
    const float lastWeight = 1.0f - ((float) pairs - half);

    juce::String text (FilterShaders::channelOrderFunctions);
    if (alphaWeighted)
    {
        // texelColor2 has no precision qualifier of its own and takes highp from the precision
        // statement put before main.
        text << ColourShaderFunctions::alphaFunctions
             << " precision highp float;" << crlf
             << "uniform highp sampler2D inputImageTexture; varying highp vec2 centerTextureCoordinate;varying highp vec2 texelOffset;"
             << " void main(){" << crlf
             << "highp float tot = 0.0;"
             << "highp vec4 texelColor; " << crlf << " vec4 texelColor2; " << crlf
             << "highp vec4 centerTexel = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate)));"
             << crlf << " tot += centerTexel.a * 0.5;" << crlf
             << " highp vec4 fragmentColor = centerTexel * centerTexel.a * 0.5; " << crlf;
        for (int i = 0; i < pairs; ++i)
        {
            // Offsets run 1.5, 3.5, 5.5 and so on. With bilinear sampling, a tap halfway between
            // two texels averages both, so the tap at 1.5 stands for texels 1 and 2. That is also
            // why the centre, a single texel, weighs 0.5.
            const float offset = 2.0f * (float) i + 1.5f;
            text << formatted (" texelColor = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, "
                               "centerTextureCoordinate + texelOffset * %f)));\r\n texelColor2 = "
                               "deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate - "
                               "texelOffset * %f)));\r\n",
                               offset, offset);
            // The outermost pair's weight goes into both the alpha total and the colour sum;
            // leaving it out of either would shift the brightness after the division.
            if (i < pairs - 1)
                text << "tot += texelColor.a;\r\n fragmentColor += texelColor * texelColor.a;\r\n"
                     << "tot += texelColor2.a;\r\n fragmentColor += texelColor2 * texelColor2.a;\r\n";
            else
                text << formatted ("tot += texelColor.a * %f;\r\n fragmentColor += texelColor * (texelColor.a * %f);\r\n",
                                   lastWeight, lastWeight)
                     << formatted ("tot += texelColor2.a * %f;\r\n fragmentColor += texelColor2 * (texelColor2.a * %f);\r\n",
                                   lastWeight, lastWeight);
        }
        // A neighbourhood without alpha has nothing to average: transparent rather than a division by zero.
        return text + "if (tot > 0.0) fragmentColor /= tot; else fragmentColor = vec4(0.0);\r\n fragmentColor.a = centerTexel.a;"
                    + " gl_FragColor = swizzleOut(preMultiplyAlpha(fragmentColor));\r\n" + "}";
    }

    // The channels are summed alike and written back in the order they were read, so this form
    // needs neither swizzling nor de-multiplying.
    text << "uniform highp sampler2D inputImageTexture; varying highp vec2 centerTextureCoordinate;varying highp vec2 texelOffset;"
         << " void main(){ highp vec4 fragmentColor = texture2D(inputImageTexture, centerTextureCoordinate) * 0.5;";
    // Counts one side only; the closing division doubles it and adds the centre's 0.5.
    float weightSum = 0.0f;
    for (int i = 0; i < pairs; ++i)
    {
        const float offset = 2.0f * (float) i + 1.5f;
        if (i < pairs - 1)
        {
            text << formatted (" fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * %f);\r\n"
                               " fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * %f);\r\n",
                               offset, offset);
            weightSum += 1.0f;
        }
        else
        {
            text << formatted (" fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * %f) * %f;\r\n"
                               " fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * %f) * %f;\r\n",
                               offset, lastWeight, offset, lastWeight);
            weightSum += lastWeight;
        }
    }
    // For radius 5 the weights add up to 1 + 1 + 0.5 = 2.5 per side, so the divisor is 0.5 + 5 =
    // 5.5. Up to the cap of 12 it equals the radius plus 0.5, which keeps a flat area unchanged.
    return text + formatted (" gl_FragColor = fragmentColor/%f;}", 0.5f + 2.0f * weightSum);
}
