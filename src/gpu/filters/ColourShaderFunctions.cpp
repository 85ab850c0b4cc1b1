/*
 * Holds GLSL source as strings, to be joined into shader programs: colour conversions, alpha
 * helpers and a complete vertex shader. They are built during static initialisation, so another
 * file's global initialiser must not rely on them.
 */
#include "gpu/filters/ColourShaderFunctions.h"

// Hue is a fraction of a turn: pure green gives q = (1, 0, -1/3, 0), so hue 1/3. The tiny e keeps
// the divisions finite for greys and black, where d is 0. Going back, fract wraps a hue outside 0
// to 1.
const juce::String ColourShaderFunctions::colourFunctions (
    " highp vec3 rgb2hsv(highp vec3 c) {"
    " highp vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);"
    " highp vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));"
    " highp vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));"
    " highp float d = q.x - min(q.w, q.y); highp float e = 1.0e-10;"
    " return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x); }"
    " highp vec3 hsv2rgb(highp vec3 c) {"
    " highp vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);"
    " highp vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);"
    " return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y); }"
    " highp vec3 rgb2hsl(highp vec3 c) {"
    " highp vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);"
    " highp vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));"
    " highp vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));"
    " highp float m = min(q.w, q.y); highp float d = q.x - m; highp float e = 1.0e-10;"
    " return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / ((1.0 - abs(q.x + m - 1.0)) + e), (q.x + m) / 2.0); }"
    " highp vec3 hsl2rgb(highp vec3 c) {"
    " highp vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);"
    " highp vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);"
    " highp float chroma = (1.0 - abs(2.0 * c.z - 1.0)) * c.y;"
    " return clamp(p - K.xxx, 0.0, 1.0) * chroma + c.z - chroma / 2.0; }"
    " const highp mat4 rgbToYuv = mat4(0.701, -0.587, -0.114, 0.0, -0.299, 0.413, -0.144, 0.0,"
    " -0.299, -0.587, 0.886, 0.0, 0.0, 0.0, 0.0, 1.0);");

// Alpha 0 gives black instead of a division by zero, so the colour of a fully transparent pixel
// does not survive the round trip.
const juce::String ColourShaderFunctions::alphaFunctions (
    " highp vec4 deMultiplyAlpha(highp vec4 co) {"
    " return co.a > 0.0 ? vec4(co.rgb / co.a, co.a) : vec4(0.0, 0.0, 0.0, co.a); }"
    " highp vec4 preMultiplyAlpha(highp vec4 co) { return vec4(co.rgb * co.a, co.a); }");

// Positions pass unchanged, so they must already be in clip space. A fragment shader must declare
// the varying textureCoordinate under the same name to receive it.
const juce::String ColourShaderFunctions::passThroughVertex (
    "precision highp float; precision highp int;"
    " attribute vec4 position; attribute vec4 inputTextureCoordinate; varying vec2 textureCoordinate;"
    " void main() { gl_Position = position; textureCoordinate = inputTextureCoordinate.xy; }");
