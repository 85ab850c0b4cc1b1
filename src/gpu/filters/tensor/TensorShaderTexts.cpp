/*
 * Holds the GLSL of a chain that finds edge directions and then averages colour along them. The
 * gradient body feeds the seven-tap blur, the blur feeds the angle body, and the resulting
 * orientation image steers the anisotropic smoothing. The streamline pair is a separate smoother
 * that reads its direction image in another encoding, with 0.5 as zero. Bodies that call swizzleIn
 * and swizzleOut do not define them, so the channel-order functions must come first in the joined
 * text. The varying names and counts of a vertex text and its fragment body have to match, so
 * change both together.
 */
#include "gpu/filters/tensor/TensorShaderTexts.h"

// Offsets are added per vertex and interpolated, which leaves the fragment stage four plain
// lookups. The gradient body subtracts coordinate 0 from 1 and coordinate 3 from 2, so swapping a
// pair flips the sign of that gradient. For luminance rising 0.1 per texel along x, the neighbours
// differ by 0.2, gx is 0.1 and gy is 0; red becomes (128 + 127 * 0.4) / 255, byte 179, green stays
// at 128 and blue is 0.4. With both texel uniforms at 0 the four samples coincide and each pixel
// reads as flat.
const juce::String TensorShaderTexts::neighbourVertex (
    "precision highp float; precision highp int;"
    " attribute vec4 position; attribute vec4 inputTextureCoordinate;"
    " uniform highp float texelWidth; uniform highp float texelHeight;"
    " varying highp vec2 textureCoordinate0; varying highp vec2 textureCoordinate1;"
    " varying highp vec2 textureCoordinate2; varying highp vec2 textureCoordinate3;"
    " void main() { gl_Position = position;"
    " textureCoordinate0 = inputTextureCoordinate.xy + vec2(-texelWidth, 0.0);"
    " textureCoordinate1 = inputTextureCoordinate.xy + vec2(texelWidth, 0.0);"
    " textureCoordinate2 = inputTextureCoordinate.xy + vec2(0.0, texelHeight);"
    " textureCoordinate3 = inputTextureCoordinate.xy + vec2(0.0, -texelHeight); }");

// The two offset uniforms choose the axis: with texelHeightOffset at 0 the taps lie along a row.
// An offset of 0.01 and a blurSpread of 2 give a step of 0.02, so the outer taps sit 0.06 from the
// centre. A spread of 0 puts the seven taps on one point, and since the weights add up to 64, the
// blur then returns its input. That sum also keeps a flat area's byte 128 at 128, which the angle
// body relies on to recognise zero.
const juce::String TensorShaderTexts::sevenTapVertex (
    "precision highp float; precision highp int;"
    " attribute vec4 position; attribute vec4 inputTextureCoordinate;"
    " uniform highp float texelWidthOffset; uniform highp float texelHeightOffset; uniform highp float blurSpread;"
    " varying highp vec2 TextCoordOut0; varying highp vec2 TextCoordOut1; varying highp vec2 TextCoordOut2;"
    " varying highp vec2 TextCoordOut3; varying highp vec2 TextCoordOut4; varying highp vec2 TextCoordOut5;"
    " varying highp vec2 TextCoordOut6;"
    " void main() { gl_Position = position;"
    " highp vec2 step = blurSpread * vec2(texelWidthOffset, texelHeightOffset);"
    " TextCoordOut0 = inputTextureCoordinate.xy - 3.0 * step;"
    " TextCoordOut1 = inputTextureCoordinate.xy - 2.0 * step;"
    " TextCoordOut2 = inputTextureCoordinate.xy - step;"
    " TextCoordOut3 = inputTextureCoordinate.xy;"
    " TextCoordOut4 = inputTextureCoordinate.xy + step;"
    " TextCoordOut5 = inputTextureCoordinate.xy + 2.0 * step;"
    " TextCoordOut6 = inputTextureCoordinate.xy + 3.0 * step; }");

// Luminance gradient from the four neighbours (central differences), stored as described in the header.
const juce::String TensorShaderTexts::getTensorsBody (
    " uniform sampler2D inputImageTexture;"
    " uniform highp float texelWidth; uniform highp float texelHeight; uniform highp float strength;"
    " varying highp vec2 textureCoordinate0; varying highp vec2 textureCoordinate1;"
    " varying highp vec2 textureCoordinate2; varying highp vec2 textureCoordinate3;"
    " highp float luma(highp vec2 p) { return dot(swizzleIn(texture2D(inputImageTexture, p)).rgb, vec3(0.299, 0.587, 0.114)); }"
    " void main() {"
    " highp float gx = 0.5 * (luma(textureCoordinate1) - luma(textureCoordinate0));"
    " highp float gy = 0.5 * (luma(textureCoordinate2) - luma(textureCoordinate3));"
    " highp float m = sqrt(gx * gx + gy * gy);"
    " highp vec2 o = m > 0.0 ? vec2(gx * gx - gy * gy, 2.0 * gx * gy) / m : vec2(0.0);"
    " o = clamp(o * 4.0, -1.0, 1.0);"
    " gl_FragColor = swizzleOut(vec4((128.0 + 127.0 * o) / 255.0, clamp(m * 4.0, 0.0, 1.0), 1.0)); }");

// Binomial 1 6 15 20 15 6 1 over the seven taps, every channel alike (the encoding is affine).
const juce::String TensorShaderTexts::blurTensorsBody (
    " uniform sampler2D inputImageTexture;"
    " varying highp vec2 TextCoordOut0; varying highp vec2 TextCoordOut1; varying highp vec2 TextCoordOut2;"
    " varying highp vec2 TextCoordOut3; varying highp vec2 TextCoordOut4; varying highp vec2 TextCoordOut5;"
    " varying highp vec2 TextCoordOut6;"
    " void main() {"
    " highp vec4 sum = texture2D(inputImageTexture, TextCoordOut3) * 20.0;"
    " sum += (texture2D(inputImageTexture, TextCoordOut2) + texture2D(inputImageTexture, TextCoordOut4)) * 15.0;"
    " sum += (texture2D(inputImageTexture, TextCoordOut1) + texture2D(inputImageTexture, TextCoordOut5)) * 6.0;"
    " sum += texture2D(inputImageTexture, TextCoordOut0) + texture2D(inputImageTexture, TextCoordOut6);"
    " gl_FragColor = sum / 64.0; }");

// Half the angle of the doubled-angle vector is the gradient's; the edge runs a quarter turn from it.
const juce::String TensorShaderTexts::tensorsAngleBody (
    " varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
    " void main() {"
    " highp vec4 t = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
    " highp vec2 o = (floor(t.rg * 255.0 + 0.5) - 128.0) / 127.0;"
    " highp vec2 d = vec2(0.0);"
    " if (dot(o, o) > 0.00003) { highp float phi = 0.5 * atan(o.y, o.x); d = vec2(-sin(phi), cos(phi)); }"
    " gl_FragColor = swizzleOut(vec4(max(d.y, 0.0), max(-d.x, 0.0), max(-d.y, 0.0), max(d.x, 0.0))); }");

// HARD_CODED_LENGTH and DOC_SCALE are not defined in this text, so they must be put in front of it
// before compiling. The walk goes both ways from the centre, so a length of 5 averages at most 11
// samples. An orientation has no sign and the field can flip between neighbouring pixels; turning
// next to agree with d stops the walk from doubling back. Near-zero vectors end a side early,
// before normalize would divide by nothing, and count then covers just the samples taken. A flat
// centre returns its own colour.
const juce::String TensorShaderTexts::anisotropicSmoothBody (
    " varying highp vec2 textureCoordinate;"
    " uniform sampler2D inputImageTexture; uniform sampler2D tensorImageTexture;"
    " uniform highp float texelWidth; uniform highp float texelHeight;"
    " highp vec2 flowAt(highp vec2 p) { highp vec4 t = swizzleIn(texture2D(tensorImageTexture, p));"
    " return vec2(t.a - t.g, t.r - t.b); }"
    " void main() {"
    " highp vec4 sum = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
    " highp float count = 1.0;"
    " highp vec2 stepSize = vec2(texelWidth, texelHeight) * DOC_SCALE;"
    " highp vec2 start = flowAt(textureCoordinate);"
    " if (dot(start, start) > 0.00003) {"
    " for (int side = 0; side < 2; side++) {"
    " highp vec2 p = textureCoordinate;"
    " highp vec2 d = side == 0 ? start : -start;"
    " for (int i = 0; i < HARD_CODED_LENGTH; i++) {"
    " highp vec2 next = flowAt(p);"
    " if (dot(next, next) <= 0.00003) break;"
    " if (dot(next, d) < 0.0) next = -next;"
    " d = normalize(next);"
    " p += d * stepSize;"
    " sum += swizzleIn(texture2D(inputImageTexture, p)); count += 1.0; } } }"
    " gl_FragColor = swizzleOut(sum / count); }");

const juce::String TensorShaderTexts::streamlineVertex (
    "precision highp float; precision highp int;"
    " attribute vec4 position; attribute vec4 inputTextureCoordinate; varying highp vec2 textureCoordinate;"
    " void main() { gl_Position = position; textureCoordinate = inputTextureCoordinate.xy; }");

// The streamline loop is bounded (4096 samples) so that a step length of 0 cannot hang the GPU.
const juce::String TensorShaderTexts::streamlineFragmentBody (
    " varying highp vec2 textureCoordinate;"
    " uniform sampler2D inputImageTexture; uniform sampler2D tensorImageTexture;"
    " uniform sampler2D srcImageTexture; uniform sampler2D maskImageTexture;"
    " uniform highp float texelWidth; uniform highp float texelHeight;"
    " uniform int totalPasses; uniform highp float dl; uniform highp float gauss_prec;"
    " void main() {"
    " highp vec4 inputPixel = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
    " highp vec4 tensorPixel = swizzleIn(texture2D(tensorImageTexture, textureCoordinate));"
    " highp float maskStrength = swizzleIn(texture2D(srcImageTexture, textureCoordinate)).a;"
    " highp float u = (tensorPixel.a - 0.5) * 4.0; highp float v = (tensorPixel.r - 0.5) * 4.0;"
    " highp float n = sqrt(0.000001 + u * u + v * v);"
    " highp float streamLength = gauss_prec * n * maskStrength;"
    " if (streamLength <= 1.0) streamLength = 1.0;"
    " highp float S = 0.0; highp float X = textureCoordinate.x; highp float Y = textureCoordinate.y;"
    " highp vec3 val = vec3(0.0); highp float l = 0.0;"
    " for (int i = 0; i < 4096; i++) {"
    " if (l >= streamLength) break;"
    " tensorPixel = swizzleIn(texture2D(tensorImageTexture, vec2(X, Y)));"
    " u = (tensorPixel.a - 0.5) * 4.0; v = (tensorPixel.r - 0.5) * 4.0;"
    " val += swizzleIn(texture2D(srcImageTexture, vec2(X, Y))).rgb;"
    " S += 1.0; X += u * texelWidth; Y += v * texelHeight; l += dl; }"
    " gl_FragColor = swizzleOut(inputPixel) + swizzleOut(vec4(val / S / float(totalPasses), 1.0)); }");
