/*
 * Compares generated GLSL text, and one small calculation, with expected literals, so nothing here
 * needs a GL context. The helpers build the expected plain fragment from a head, one piece for
 * each pair of samples and a tail, while generatedFragment gets the real text from a subclass that
 * fills in the blur's fields by hand. The box blur texts are compared as whole strings, so spaces,
 * line endings and the number of decimals matter. The anisotropic tests go through static
 * functions and look for the parts of the text, or the pass count, that depend on the arguments.
 */
#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/ColourShaderFunctions.h"
#include "gpu/filters/blur/GPUImageBoxBlur.h"
#include "gpu/filters/tensor/GPUImageAnisotropic.h"
#include "gpu/filters/tensor/GPUImageAnisotropicSmooth.h"

#include <gtest/gtest.h>

namespace
{
    // The centre texel enters with weight 0.5 while a full pair adds 2, so the divisors end in a
    // half: radius 4 gives 0.5 + 2 + 2 = 4.5.
    const juce::String plainHead ("uniform highp sampler2D inputImageTexture; varying highp vec2 centerTextureCoordinate;"
                                  "varying highp vec2 texelOffset; void main(){ highp vec4 fragmentColor = "
                                  "texture2D(inputImageTexture, centerTextureCoordinate) * 0.5;");

    // Both samples count in full here, so each call raises the divisor that plainTail must be
    // given by 2.
    juce::String plainPair (const char* offset)
    {
        return juce::String (" fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * ") + offset
             + ");\r\n fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * " + offset + ");\r\n";
    }

    // The outermost pair has its weight written out even when that is 1.000000, so it cannot be
    // built with plainPair.
    juce::String plainLastPair (const char* offset, const char* weight)
    {
        return juce::String (" fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * ") + offset
             + ") * " + weight + ";\r\n fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * "
             + offset + ") * " + weight + ";\r\n";
    }

    juce::String plainTail (const char* divisor) { return juce::String (" gl_FragColor = fragmentColor/") + divisor + ";}"; }

    // Sets what initWithRadius stores, without compiling (the texts need no context).
    struct TextOnlyBoxBlur : GPUImageBoxBlur
    {
        TextOnlyBoxBlur (float r, bool weighted)
        {
            // Assigned in the body because an initialiser list cannot name members of the base
            // class.
            radius = r;
            offsetMultiplier = 1.0f;
            alphaWeighted = weighted;
        }
    };

    juce::String generatedFragment (float radius, bool alphaWeighted)
    {
        return TextOnlyBoxBlur (radius, alphaWeighted).fragmentShaderText();
    }
}

TEST (BoxBlurShaderText, PlainFragmentForEachRadius)
{
    struct Case { float radius; juce::String body; };
    const Case cases[] = {
        { 1.6f, plainHead + plainLastPair ("1.500000", "0.800000") + plainTail ("2.100000") },
        { 3.0f, plainHead + plainPair ("1.500000") + plainLastPair ("3.500000", "0.500000") + plainTail ("3.500000") },
        { 4.0f, plainHead + plainPair ("1.500000") + plainLastPair ("3.500000", "1.000000") + plainTail ("4.500000") },
        { 24.0f, plainHead + plainPair ("1.500000") + plainPair ("3.500000") + plainPair ("5.500000") + plainPair ("7.500000")
                     + plainPair ("9.500000") + plainLastPair ("11.500000", "1.000000") + plainTail ("12.500000") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.radius);
        // The channel order functions come first in the plain text too, although its body calls
        // only texture2D.
        EXPECT_EQ (generatedFragment (c.radius, false), FilterShaders::channelOrderFunctions + c.body);
    }
}

TEST (BoxBlurShaderText, AlphaWeightedFragmentForRadius3)
{
    // Each sample counts by its alpha times its pair weight, and tot adds these up while the
    // shader runs, so the division cannot use a literal such as 3.5. The test of tot avoids a
    // division by zero where all samples are transparent. The alpha written out is the centre
    // texel's own, so only colour is blurred.
    const juce::String expected = FilterShaders::channelOrderFunctions + ColourShaderFunctions::alphaFunctions
        + " precision highp float;\r\n"
          "uniform highp sampler2D inputImageTexture; varying highp vec2 centerTextureCoordinate;varying highp vec2 texelOffset;"
          " void main(){\r\n"
          "highp float tot = 0.0;highp vec4 texelColor; \r\n vec4 texelColor2; \r\n"
          "highp vec4 centerTexel = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate)));\r\n"
          " tot += centerTexel.a * 0.5;\r\n"
          " highp vec4 fragmentColor = centerTexel * centerTexel.a * 0.5; \r\n"
          " texelColor = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * 1.500000)));\r\n"
          " texelColor2 = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * 1.500000)));\r\n"
          "tot += texelColor.a;\r\n fragmentColor += texelColor * texelColor.a;\r\n"
          "tot += texelColor2.a;\r\n fragmentColor += texelColor2 * texelColor2.a;\r\n"
          " texelColor = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * 3.500000)));\r\n"
          " texelColor2 = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * 3.500000)));\r\n"
          "tot += texelColor.a * 0.500000;\r\n fragmentColor += texelColor * (texelColor.a * 0.500000);\r\n"
          "tot += texelColor2.a * 0.500000;\r\n fragmentColor += texelColor2 * (texelColor2.a * 0.500000);\r\n"
          "if (tot > 0.0) fragmentColor /= tot; else fragmentColor = vec4(0.0);\r\n fragmentColor.a = centerTexel.a;"
          " gl_FragColor = swizzleOut(preMultiplyAlpha(fragmentColor));\r\n}";
    EXPECT_EQ (generatedFragment (3.0f, true), expected);
}

// The multiplier is written into the shader text as a literal, 0.8 becoming 0.800000 for both
// axes, so it has to be set before the text is taken.
TEST (BoxBlurShaderText, VertexTextCarriesTheOffsetMultiplier)
{
    GPUImageBoxBlur blur;
    blur.setOffsetMultiplier (0.8f);
    EXPECT_EQ (blur.vertexShaderText(),
               juce::String ("attribute vec4 position; attribute vec2 inputTextureCoordinate; uniform highp float "
                             "texelWidthOffset;uniform highp float texelHeightOffset; varying highp vec2 "
                             "centerTextureCoordinate; varying highp vec2 texelOffset; void main(){ gl_Position = "
                             "position; highp vec2 offset = vec2(texelWidthOffset*0.800000, texelHeightOffset*0.800000); "
                             "texelOffset = offset; centerTextureCoordinate = inputTextureCoordinate;}"));
}

TEST (AnisotropicSmoothText, LengthAndScaleAreWrittenIntoTheBody)
{
    struct Case { float length, scale; const char* steps; const char* scaleText; };
    // The step count is the length cut to a whole number, but at least one: 7.9 gives 7, while 0.4
    // and -3.0 both give 1. The scale is printed with two decimals.
    for (auto c : { Case { 0.4f, 1.5f, "i < 1;", "* 1.50;" }, Case { 7.9f, 4.0f, "i < 7;", "* 4.00;" },
                    Case { -3.0f, 0.25f, "i < 1;", "* 0.25;" } })
    {
        SCOPED_TRACE (c.length);
        const auto text = GPUImageAnisotropicSmooth::fragmentTextFor (c.length, c.scale);
        EXPECT_TRUE (text.contains (c.steps)) << text;
        EXPECT_TRUE (text.contains (c.scaleText));
        EXPECT_FALSE (text.contains ("HARD_CODED_LENGTH"));
        EXPECT_FALSE (text.contains ("DOC_SCALE"));
    }
}

TEST (AnisotropicPasses, OnePassPerAngleStepAndAtLeastOne)
{
    // The count is 360 divided by the step, cut to a whole number: 360 / 50 = 7.2 gives 7. A step
    // of 400 would give 0 and is raised to 1.
    struct Case { float step; int passes; };
    for (auto c : { Case { 45.0f, 8 }, Case { 50.0f, 7 }, Case { 30.0f, 12 }, Case { 360.0f, 1 }, Case { 400.0f, 1 } })
        EXPECT_EQ (GPUImageAnisotropic::passCountForAngleStep (c.step), c.passes) << c.step;
}
