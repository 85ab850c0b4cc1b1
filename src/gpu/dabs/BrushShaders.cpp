/*
 * Assembles the GLSL text of the brush programs from shared blocks. join glues blocks in the order
 * given, and GLSL needs a name declared before its use, so toneFunctions goes before weave (which
 * calls contrast), channelOrder and dabCommon before spill, and dabVaryings before dabCommon. The
 * vertex texts copy the dab attributes into varyings that the fragment texts read. The blocks are
 * plain character constants, ready before the joined strings are built at start-up.
 */
#include "gpu/dabs/BrushShaders.h"

#include "gpu/chain/FilterShaders.h"

namespace BrushShaderBlocks
{
    // The two functions undo each other. Image bytes lie as alpha, red, green, blue, so opaque red
    // is sampled as (1, 1, 0, 0); swizzleIn makes it (1, 0, 0, 1), and swizzleOut turns that back.
    const char* const channelOrder =
        "highp vec4 swizzleOut(in highp vec4 c) { return vec4 (c.a, c.r, c.g, c.b);}\n"
        "highp vec4 swizzleIn(in highp vec4 c) { return vec4 (c.g, c.b, c.a, c.r);}\n";

    // contrast stretches around 0.5: q = 0 changes nothing, q = 1 takes 0.75 to 1.0, and q of -1
    // or less flattens everything to 0.5. Neither function clamps its result.
    const char* const toneFunctions =
        "highp float contrast(in highp float x, in highp float q) { return (x - 0.5) * max (q + 1.0, 0.0) + 0.5; }\n"
        "highp float brightness(in highp float x, in highp float b) { return x + b; }\n";

    const char* const dabVaryings =
        "varying highp vec2 tex_coord;\n"
        "varying highp vec4 v_color;\n"
        "varying highp vec4 v_color2;\n"
        "varying highp vec4 v_color3;\n"
        "varying highp float v_opacity;\n"
        "varying highp vec3 v_options;\n"
        "varying highp vec2 v_pos;\n"
        "varying highp float v_canvas_strength;\n";

    const char* const dabAttributes =
        "attribute vec4 a_position;\n"
        "attribute vec2 a_tex_coords;\n"
        "attribute vec4 a_color;\n"
        "attribute vec4 a_color2;\n"
        "attribute vec4 a_color3;\n"
        "attribute float a_opacity;\n"
        "attribute vec3 a_options;\n"
        "attribute vec2 a_pos;\n"
        "attribute float a_canvas_strength;\n"
        "uniform mat4 u_projection_mat;\n";

    // Only x and y of a_position count; z is set to 0 and w to 1 before the projection.
    const char* const dabPassOn =
        "    gl_Position = u_projection_mat * vec4 (a_position.xy, 0.0, 1.0);\n"
        "    tex_coord = a_tex_coords;\n"
        "    v_color = a_color;\n"
        "    v_color2 = a_color2;\n"
        "    v_color3 = a_color3;\n"
        "    v_opacity = a_opacity;\n"
        "    v_options = a_options;\n"
        "    v_pos = a_pos;\n"
        "    v_canvas_strength = a_canvas_strength;\n";

    // Tip sampling and the grey branch every colour program shares. Fragments the tip does not cover are
// discarded: blended, they would leave the target as it is.
    const char* const dabCommon =
        "uniform sampler2D u_brushTexture;\n"
        "uniform highp vec2 u_resolution;\n"
        "uniform int u_do_use_grey_scale;\n"
        "highp vec4 greyBranch(in highp vec4 tip) { highp float a = tip.a;"
        " return vec4 (tip.r * a, tip.r * a, tip.r * a, a * v_opacity); }\n";

    // W(k): the canvas weave under the fragment, offset and strength from the dab (weaveAt: as given).
    // The weave texture repeats and has reduced levels, so threads finer than a pixel average out
    // instead of aliasing into a grid.
    // weaveOnPaint: a loaded brush covers the weave, which then only thins the paint a little; where the
    // brush runs thin (edges, dry bristles) the canvas shows through as far as W lets it.
    const char* const weave =
        "uniform sampler2D u_canvasTexture;\n"
        "uniform highp vec2 u_canvasTextureResolution;\n"
        "uniform highp float u_canvasTextureScale;\n"
        "highp float weaveAt(in highp float k, in highp vec2 offset, in highp float s) {\n"
        "    highp vec2 p = (gl_FragCoord.xy + offset) / u_canvasTextureScale;\n"
        "    highp float v = 1.0 - texture2D (u_canvasTexture, p / u_canvasTextureResolution).r;\n"
        "    highp float tb = min (s / 0.35, 1.0);\n"
        "    return (1.0 - tb) + tb * min (contrast (v, s * k) * (2.0 - 0.5 * s), 1.0);\n"
        "}\n"
        "highp float weave(in highp float k) { return weaveAt (k, v_pos, v_canvas_strength); }\n"
        "highp float weaveOnPaint(in highp float k, in highp float load) {\n"
        "    highp float bite = mix (1.0, 0.15, smoothstep (0.2, 0.9, load));\n"
        "    return 1.0 - (1.0 - clamp (weave (k), 0.0, 1.0)) * bite;\n"
        "}\n";

    // S: paint whose brightness differs from the photo underneath is held back. A program made with
    // NO_SPILL serves a spill of exactly 0, where S is exactly 1.
    const char* const spill =
        "uniform sampler2D u_origImage;\n"
        "uniform highp vec2 u_origImageTextureResolution;\n"
        "uniform highp float u_spill;\n"
        "highp float brightnessK(in highp vec3 x) { return sqrt (0.241 * x.r * x.r + 0.691 * x.g * x.g + 0.068 * x.b * x.b); }\n"
        "highp float spillFactor(in highp vec3 colour) {\n"
        "#ifdef NO_SPILL\n"
        "    return 1.0;\n"
        "#else\n"
        "    highp vec3 r = swizzleIn (texture2D (u_origImage, gl_FragCoord.xy / u_resolution)).rgb;\n"
        "    return 1.0 - min (abs (brightnessK (colour) - brightnessK (r)) * 1.65 * u_spill, 1.0);\n"
        "#endif\n"
        "}\n";

    // flatBlend fades relief: u_depth = 0 gives the flat normal (0, 0, 1), u_depth = 1 gives n. It
    // normalizes again because a mix of two unit vectors is usually shorter than 1.
    const char* const lightUniforms =
        "uniform highp vec3 lightNormal;\n"
        "uniform highp vec4 lightColor;\n"
        "uniform highp float u_depth;\n"
        "uniform highp float lightAdjuster;\n"
        "uniform highp float shadowAdjuster;\n"
        "uniform highp vec2 u_brush_tex_resolution;\n"
        "highp vec3 flatBlend(in highp vec3 n) { return normalize (mix (vec3 (0.0, 0.0, 1.0), n, u_depth)); }\n";

    // The offset depends only on p, so the same position gets the same value each time. It stays
    // within half a step of an 8-bit channel either way.
    const char* const dither =
        "highp float dither(in highp vec2 p) { return (fract (sin (dot (p, vec2 (12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0; }\n";
}

namespace
{
    using namespace BrushShaderBlocks;

}

// No separator is added, so each block has to end its own lines. The # directives in spill depend
// on this, as each needs a line to itself.
juce::String BrushShaderBlocks::join (std::initializer_list<const char*> parts)
{
    juce::String text;
    for (auto* part : parts)
        text << part;
    return text;
}

const juce::String BrushShaders::dabVertex = join ({ dabAttributes, dabVaryings,
    "void main() {\n", dabPassOn, "}\n" });

// Belongs with fragment texts that read the fade coordinates, such as twoColorFadeDab: a varying
// read there must be declared by the vertex shader too.
const juce::String BrushShaders::fadeVertex = join ({ dabAttributes, dabVaryings,
    "attribute vec2 a_fade1_coords;\n"
    "attribute vec2 a_fade2_coords;\n"
    "varying highp vec2 fade1_Tex_coord;\n"
    "varying highp vec2 fade2_Tex_coord;\n"
    "void main() {\n", dabPassOn,
    "    fade1_Tex_coord = a_fade1_coords;\n"
    "    fade2_Tex_coord = a_fade2_coords;\n"
    "}\n" });

// Works on a copy and matches each declaration by its exact text, so a change of spacing or
// precision in dabVaryings would leave that varying unconverted without any error. tex_coord is
// not in the list, because it has to be interpolated across the quad.
juce::String BrushShaders::withPerDabUniforms (const juce::String& fragmentText)
{
    juce::String text (fragmentText);
    for (const char* declaration : { "vec4 v_color;", "vec4 v_color2;", "vec4 v_color3;", "float v_opacity;",
                                     "vec3 v_options;", "vec2 v_pos;", "float v_canvas_strength;" })
        text = text.replace (juce::String ("varying highp ") + declaration, juce::String ("uniform highp ") + declaration);
    return text;
}

// Returns a reference instead of copying into a static string here: the order in which statics of
// different source files are built is not fixed, so a copy could be taken too early.
const juce::String& BrushShaders::passVertex()
{
    return FilterShaders::defaultVertexShader;
}

// Alpha is applied after the reordering, when c.a really is alpha. Pure red at alpha 0.5 is
// written as (0.5, 0, 0, 0.5).
const juce::String BrushShaders::upload = join ({ channelOrder,
    "varying highp vec2 textureCoordinate;\n"
    "uniform sampler2D inputImageTexture;\n"
    "void main() {\n"
    "    highp vec4 c = swizzleIn (texture2D (inputImageTexture, textureCoordinate));\n"
    "    c.rgb = c.rgb * c.a;\n"
    "    gl_FragColor = c;\n"
    "}\n" });

// The reverse of upload: (0.5, 0, 0, 0.5) is divided to (1, 0, 0, 0.5) and stored as (0.5, 1, 0,
// 0). The test avoids dividing by zero. In 8-bit targets colour loses precision as alpha falls, so
// faint pixels do not come back exactly.
const juce::String BrushShaders::readBack = join ({ channelOrder,
    "varying highp vec2 textureCoordinate;\n"
    "uniform sampler2D inputImageTexture;\n"
    "void main() {\n"
    "    highp vec4 c = texture2D (inputImageTexture, textureCoordinate);\n"
    "    if (c.a > 0.0) c.rgb = c.rgb / c.a; else c = vec4 (0.0);\n"
    "    gl_FragColor = swizzleOut (c);\n"
    "}\n" });

// A u_do_use_grey_scale of 0 or less selects the grey branch; 1 or more paints with the dab's
// colour. The colour is not multiplied by coverage here: dab alpha, opacity and tip alpha all go
// into the output alpha.
const juce::String BrushShaders::plainDab = join ({ channelOrder, dabVaryings, dabCommon,
    "void main() {\n"
    "    highp vec4 tip = texture2D (u_brushTexture, tex_coord);\n"
    "    if (tip.a <= 0.0) discard;\n"
    "    if (u_do_use_grey_scale <= 0) { gl_FragColor = greyBranch (tip); return; }\n"
    "    gl_FragColor = vec4 (v_color.rgb, v_color.a * v_opacity * tip.a);\n"
    "}\n" });

// The paint's own alpha serves as its load. Where the weave is 0, a load of 0.9 or more still
// keeps 85% of its alpha, while a load of 0.2 or less vanishes. A canvas strength of 0 makes the
// weave 1 throughout, which gives the same result as plainDab.
const juce::String BrushShaders::texturedDab = join ({ toneFunctions, channelOrder, dabVaryings, dabCommon, weave,
    "void main() {\n"
    "    highp vec4 tip = texture2D (u_brushTexture, tex_coord);\n"
    "    if (tip.a <= 0.0) discard;\n"
    "    if (u_do_use_grey_scale <= 0) { gl_FragColor = greyBranch (tip); return; }\n"
    "    highp float a = v_color.a * v_opacity * tip.a;\n"
    "    gl_FragColor = vec4 (v_color.rgb, a * weaveOnPaint (0.125, a));\n"
    "}\n" });

// The fade texture picks between the colours: 0 gives v_color, 1 gives v_color2, and alpha is
// mixed along with them. Spill is judged on the mixed colour. Its brightness weights add up to 1,
// so grey 0.8 over grey 0.3 differs by 0.5, and with u_spill = 1 the factor is 1 - 0.5 * 1.65 =
// 0.175.
const juce::String BrushShaders::twoColorFadeDab = join ({ toneFunctions, channelOrder, dabVaryings, dabCommon,
    weave, spill, lightUniforms,
    "varying highp vec2 fade1_Tex_coord;\n"
    "varying highp vec2 fade2_Tex_coord;\n"
    "uniform sampler2D u_fadeTextureID;\n"
    "void main() {\n"
    "    highp vec4 tip = texture2D (u_brushTexture, tex_coord);\n"
    "    if (tip.a <= 0.0) discard;\n"
    "    if (u_do_use_grey_scale <= 0) { gl_FragColor = greyBranch (tip); return; }\n"
    "    highp float a = tip.a;\n"
    "    highp vec4 c1 = vec4 (v_color.rgb, v_color.a * v_opacity * a);\n"
    "    highp vec4 c2 = vec4 (v_color2.rgb, v_color2.a * v_opacity * a);\n"
    "    highp float f = texture2D (u_fadeTextureID, fade1_Tex_coord).r;\n"
    "    highp vec4 c = mix (c1, c2, f);\n"
    "    c.a = c.a * weaveOnPaint (0.125, c.a) * spillFactor (c.rgb);\n"
    "    gl_FragColor = c;\n"
    "}\n" });

// Bright tip texels take v_color and dark ones v_color2. The 3 x 3 blur weights sum to 1 (0.2 + 4
// * 0.123 + 4 * 0.077), so smoothing keeps the normal map's level. lightStep compares with L.z,
// the value a flat normal gives, so flat areas keep their colour. With L.z = 0.6 and d = 0.2 the
// shade is 0.4 / 1.6 = 0.25; for unit vectors it reaches 1 at d = -1.
const juce::String BrushShaders::multiColorLitDab = join ({ toneFunctions, channelOrder, dabVaryings, dabCommon,
    weave, spill, lightUniforms,
    "uniform sampler2D u_normalTexture;\n"
    "highp vec3 lightStep(in highp vec3 c, in highp vec3 n, in highp float g) {\n"
    "    highp vec3 L = lightNormal;\n"
    "    highp float d = dot (n, L);\n"
    "    if (d > L.z) return c + lightColor.rgb * (d - L.z) * lightColor.a * lightAdjuster * g;\n"
    "    highp float t = clamp ((L.z - d) / (L.z + 1.0), 0.0, 1.0);\n"
    "    return c - lightColor.rgb * t * lightColor.a * shadowAdjuster * g;\n"
    "}\n"
    "void main() {\n"
    "    highp vec4 tip = texture2D (u_brushTexture, tex_coord);\n"
    "    if (tip.a <= 0.0) discard;\n"
    "    if (u_do_use_grey_scale <= 0) { gl_FragColor = greyBranch (tip); return; }\n"
    "    highp float a = tip.a;\n"
    "    highp float g = dot (tip.rgb, vec3 (0.299, 0.587, 0.114));\n"
    "    highp vec4 c1 = vec4 (v_color.rgb, v_color.a * v_opacity * a);\n"
    "    highp vec4 c2 = vec4 (v_color2.rgb, v_color2.a * v_opacity * a);\n"
    "    highp vec4 c = mix (c2, c1, g);\n"
    "    c.a = c.a * weaveOnPaint (0.25, c.a) * spillFactor (c.rgb);\n"
    "    highp vec2 px = 1.0 / u_brush_tex_resolution;\n"
    "    highp vec4 blur = vec4 (0.0);\n"
    "    for (int j = -1; j <= 1; ++j)\n"
    "        for (int i = -1; i <= 1; ++i) {\n"
    "            highp float w = (i == 0 && j == 0) ? 0.200 : ((i == 0 || j == 0) ? 0.123 : 0.077);\n"
    "            blur += w * texture2D (u_normalTexture, tex_coord + vec2 (float (i), float (j)) * px);\n"
    "        }\n"
    "    highp vec3 n = flatBlend (normalize (vec3 (blur.r - 0.5, blur.g - 0.5, 0.5)));\n"
    "    c.rgb = lightStep (c.rgb, n, blur.a * v_options.y);\n"
    "    gl_FragColor = c;\n"
    "}\n" });

// Paints relief as deviation from mid grey: a flat normal gives d = L.z and leaves 0.5. Here the
// normal comes from red and green of the tip texture itself. Highlights grow with the cube of the
// difference and shadows in proportion to it: before the light factors, 0.1 adds 0.016, 0.25 adds
// 0.25 and 0.5 adds 2.0, so slight slopes barely brighten and steep ones flare.
const juce::String BrushShaders::greyReliefDab = join ({ toneFunctions, channelOrder, dabVaryings, dabCommon, lightUniforms,
    "void main() {\n"
    "    highp vec4 tip = texture2D (u_brushTexture, tex_coord);\n"
    "    if (tip.a <= 0.0) discard;\n"
    "    highp vec4 c = vec4 (0.5, 0.5, 0.5, v_opacity * tip.a);\n"
    "    highp vec3 n = flatBlend (normalize (vec3 (tip.r - 0.5, tip.g - 0.5, 0.5)));\n"
    "    highp vec3 L = lightNormal;\n"
    "    highp float d = dot (L, n);\n"
    "    highp float g = v_options.y;\n"
    "    if (d > L.z) c.rgb += lightColor.rgb * 16.0 * (d - L.z) * (d - L.z) * (d - L.z) * lightColor.a * lightAdjuster * g;\n"
    "    else c.rgb -= lightColor.rgb * (L.z - d) * lightColor.a * shadowAdjuster * g;\n"
    "    gl_FragColor = c;\n"
    "}\n" });
