/*
 * Holds the fragment bodies that combine the chain's input with a second image, both sampled at
 * the same coordinate. They call swizzleIn and swizzleOut without defining them. In the mask blend
 * a high mask protects the input: mask 1 at strength 1 keeps it, mask 0 shows the source image,
 * and strength 0 shows the source image everywhere.
 */
#include "gpu/filters/tone/CompositeShaderTexts.h"

// Both texts declare the texel and source sizes without reading them.
const juce::String CompositeShaderTexts::maskBlendBody (
    " varying highp vec2 textureCoordinate;"
    " uniform sampler2D inputImageTexture; uniform sampler2D srcImageTexture; uniform sampler2D maskImageTexture;"
    " uniform highp float texelWidth; uniform highp float texelHeight;"
    " uniform highp float srcWidth; uniform highp float srcHeight; uniform highp float strength;"
    " void main() {"
    " highp vec4 base = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
    " highp vec4 blend = swizzleIn(texture2D(srcImageTexture, textureCoordinate));"
    " highp vec4 mask = swizzleIn(texture2D(maskImageTexture, textureCoordinate));"
    " gl_FragColor = swizzleOut(mix(base, blend, 1.0 - mask.r * strength)); }");

// An over value of 0.5 leaves the base unchanged, and the two branches meet at base 0.5, where
// both return over. With over at 0.8, a base of 0.25 becomes 0.4 and a base of 0.75 becomes 0.9.
// Alpha stays that of the base at whatever strength.
const juce::String CompositeShaderTexts::overlayBody (
    " varying highp vec2 textureCoordinate;"
    " uniform sampler2D inputImageTexture; uniform sampler2D srcImageTexture;"
    " uniform highp float texelWidth; uniform highp float texelHeight;"
    " uniform highp float srcWidth; uniform highp float srcHeight; uniform highp float strength;"
    " highp float overlayChannel(highp float base, highp float over) {"
    " return base < 0.5 ? 2.0 * base * over : 1.0 - 2.0 * (1.0 - over) * (1.0 - base); }"
    " void main() {"
    " highp vec4 base = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
    " highp vec4 over = swizzleIn(texture2D(srcImageTexture, textureCoordinate));"
    " highp vec4 result = vec4(overlayChannel(base.r, over.r), overlayChannel(base.g, over.g),"
    " overlayChannel(base.b, over.b), base.a);"
    " gl_FragColor = swizzleOut(result * strength + base * (1.0 - strength)); }");
