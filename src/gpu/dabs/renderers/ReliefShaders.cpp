/*
 * Builds the GLSL fragment texts of the relief renderer by joining shared blocks once, at static
 * initialisation. Each dab program samples the tip through tipStart and then writes colour,
 * normal, both, or height. The full-target texts use the results: shadowPass turns heights into
 * shadow and occlusion, and shadingPass lights the colour with the normals and that shadow. GLSL
 * needs a function declared before its use, so the order of the blocks inside a join matters.
 * Names tested with #ifdef take effect only when their #define lines stand before the text.
 */
#include "gpu/dabs/renderers/ReliefShaders.h"

#include "gpu/dabs/BrushShaders.h"

using namespace BrushShaderBlocks;

namespace
{
    const char* const colourUniforms =
        "uniform highp vec2 u_brush_tex_resolution;\n";

    // The start of main that the dab programs share. Fragments without coverage are dropped before
    // hardTip. With u_tipEdge at 1 its band half-width is 0.06, so a coverage of 0.4 becomes 0,
    // 0.5 stays 0.5 and 0.6 becomes 1.
    const char* const tipStart =
        "    highp vec4 tip = texture2D (u_brushTexture, tex_coord);\n"
        "    if (tip.a <= 0.0) discard;\n"
        "    tip = hardTip (tip);\n";

    // dabColour (tip): the grey branch, or two colours mixed by g (the expression given), weave and spill.
    juce::String colourFunction (const char* grey)
    {
        // A g of 1 gives v_color and 0 gives v_color2; alpha is mixed along with the colour. With
        // alphas 1 and 0.5, v_opacity 0.8 and tip alpha 0.5, c1.a is 0.4 and c2.a is 0.2, so g =
        // 0.25 gives 0.25 before weave and spill scale it.
        return join ({
            "highp vec4 dabColour(in highp vec4 tip) {\n"
            "    if (u_do_use_grey_scale <= 0) return greyBranch (tip);\n"
            "    highp float g = ", grey, ";\n"
            "    highp float a = tip.a;\n"
            "    highp vec4 c1 = vec4 (v_color.rgb, v_color.a * v_opacity * a);\n"
            "    highp vec4 c2 = vec4 (v_color2.rgb, v_color2.a * v_opacity * a);\n"
            "    highp vec4 c = mix (c2, c1, g);\n"
            "    c.a = c.a * weaveOnPaint (0.0625, c.a) * spillFactor (c.rgb);\n"
            "    return c;\n"
            "}\n" });
    }
    // These two strings must stay above the exported texts: globals of one source file are
    // initialised in order of definition, and the joins below read them.
    const juce::String luminanceColour = colourFunction ("dot (tip.rgb, vec3 (0.299, 0.587, 0.114))");
    const juce::String redColour = colourFunction ("tip.r");

    // The normal pass's canvas factor: no weave unless the weave strength given is above 0.
    const char* const canvasFactor =
        "uniform highp float u_canvasNormalStrength;\n"
        "highp float canvasCoverage(in highp vec2 offset, in highp float s) {\n"
        "    highp float A = s > 0.0 ? weaveAt (0.0625, offset, s) : 1.0;\n"
        "    return pow (max (A, 0.0), u_canvasNormalStrength);\n"
        "}\n";

    // dabNormal (tip, weave offset, weave strength): what a dab lays into the normal buffer.
    // The normal atlas is "u_normalTexture", which the text declares.
    const char* const atlasNormal =
        "highp vec4 dabNormal(in highp vec4 tip, in highp vec2 offset, in highp float s) {\n"
        "    highp float wet = reliefWet();\n"
        "    highp vec4 N = hardTip (texture2D (u_normalTexture, tex_coord));\n"
        "    highp vec3 n = N.rgb * 2.0 - 1.0;\n"
        "    n.xy = n.xy * (1.0 - 0.6 * wet);\n"
        "    return vec4 (n * 0.5 + 0.5, N.a * tip.a * v_opacity * canvasCoverage (offset, s) * (1.0 - 0.8 * wet));\n"
        "}\n";
    // The tip's colour goes in unchanged, with no flattening of x and y; wetness only thins the
    // coverage. At full tip, opacity and canvas factor, a wetness of 0.5 gives 0.5 * (1 - 0.4) =
    // 0.3.
    const char* const tipColourNormal =
        "highp vec4 dabNormal(in highp vec4 tip, in highp vec2 offset, in highp float s) {\n"
        "    highp float wet = reliefWet();\n"
        "    return vec4 (tip.rgb, tip.a * v_opacity * 0.5 * canvasCoverage (offset, s) * (1.0 - 0.8 * wet));\n"
        "}\n";

    const char* const normalTexture = "uniform sampler2D u_normalTexture;\n";

    // These endings close the main that each joined text opens before tipStart.
    const char* const colourMain = "    gl_FragColor = dabColour (tip);\n}\n";
    const char* const normalMain = "    gl_FragColor = dabNormal (tip, v_pos, v_canvas_strength);\n}\n";
    const char* const bothMain =
        "    gl_FragData[0] = dabColour (tip);\n"
        "    gl_FragData[1] = dabNormal (tip, v_color3.xy, v_color3.z);\n"
        "}\n";

    // Measures light against a flat surface: n = (0, 0, 1) gives d = L.z, so t is 0 and the colour
    // stays as it is. With L.z = 0.6, d = 0.8 adds light in proportion to 0.2, and d = 0.2 takes
    // it away with t = 0.4 / 1.6 = 0.25. Only the added light is scaled by lit, so a cast shadow
    // dims highlights here without deepening the dark side. It reads the light uniforms, so it
    // must follow their declarations.
    const char* const lightStep =
        "highp vec3 lightStep(in highp vec3 c, in highp vec3 n, in highp float g, in highp float lit) {\n"
        "    highp vec3 L = lightNormal;\n"
        "    highp float d = dot (n, L);\n"
        "    if (d > L.z) return c + lightColor.rgb * (d - L.z) * lightColor.a * lightAdjuster * g * lit;\n"
        "    highp float t = clamp ((L.z - d) / (L.z + 1.0), 0.0, 1.0);\n"
        "    return c - lightColor.rgb * t * lightColor.a * shadowAdjuster * g;\n"
        "}\n";
}

// NO_RELIEF_WET: a depth fusion of exactly 0, where the relief is never wet.
const char* const ReliefShaders::reliefWetness =
    "uniform highp float u_depthFusion;\n"
    "uniform highp float u_singleDabReliefFusion;\n"
    "highp float reliefWet() {\n"
    "#ifdef NO_RELIEF_WET\n"
    "    return 0.0;\n"
    "#else\n"
    "    highp float cont = step (0.0005, v_options.z);\n"
    "    highp float single = step (0.0001, v_options.z) * (1.0 - cont);\n"
    "    return min ((cont + single * u_singleDabReliefFusion) * u_depthFusion, 0.9);\n"
    "#endif\n"
    "}\n";

// NO_TIP_EDGE: an edge hardness of 0 or less, where the tip stays as sampled.
const char* const ReliefShaders::tipEdge =
    "uniform highp float u_tipEdge;\n"
    "highp vec4 hardTip(in highp vec4 t) {\n"
    "#ifdef NO_TIP_EDGE\n"
    "    return t;\n"
    "#else\n"
    "    if (u_tipEdge <= 0.0 || t.a <= 0.0) return t;\n"
    "    highp float w = mix (0.5, 0.06, clamp (u_tipEdge, 0.0, 1.0));\n"
    "    return vec4 (clamp (t.rgb / t.a, 0.0, 1.0), smoothstep (0.5 - w, 0.5 + w, t.a));\n"
    "#endif\n"
    "}\n";

// tipEdge must come before tipStart, which calls hardTip, and weave and spill before the dabColour
// function that uses them.
const juce::String ReliefShaders::colourDab = join ({ toneFunctions, channelOrder, dabVaryings, dabCommon, weave, spill,
    colourUniforms, tipEdge, luminanceColour.toRawUTF8(), "void main() {\n", tipStart, colourMain });

const juce::String ReliefShaders::colourDabTipGrey = join ({ toneFunctions, channelOrder, dabVaryings, dabCommon, weave,
    spill, colourUniforms, tipEdge, redColour.toRawUTF8(), "void main() {\n", tipStart, colourMain });

// Function blocks without a main, for joining into other texts.
const juce::String ReliefShaders::atlasDabNormal = join ({ canvasFactor, atlasNormal });
const juce::String ReliefShaders::tipColourDabNormal = join ({ canvasFactor, tipColourNormal });

// reliefWet counts a v_options.z of 0.0005 or more as fully continuing, and one from 0.0001 up to
// that by u_singleDabReliefFusion; below it is dry. For 0.0003, a single-dab fusion of 0.5 and a
// u_depthFusion of 0.8 give 0.4; the cap is 0.9.
const juce::String ReliefShaders::normalDab = join ({ toneFunctions, channelOrder, dabVaryings, dabCommon, weave,
    canvasFactor, reliefWetness, tipEdge, normalTexture, atlasNormal, "void main() {\n", tipStart, normalMain });

const juce::String ReliefShaders::tipColourNormalDab = join ({ toneFunctions, channelOrder, dabVaryings, dabCommon, weave,
    canvasFactor, reliefWetness, tipEdge, tipColourNormal, "void main() {\n", tipStart, normalMain });

// Both outputs use the one hardened tip, so their edges agree; the wetness thins the normal's
// coverage only.
const juce::String ReliefShaders::colourAndNormalDab = join ({ toneFunctions, channelOrder, dabVaryings, dabCommon, weave,
    spill, colourUniforms, canvasFactor, reliefWetness, tipEdge, luminanceColour.toRawUTF8(), normalTexture, atlasNormal,
    "void main() {\n", tipStart, bothMain });

const juce::String ReliefShaders::colourAndNormalDabTipGrey = join ({ toneFunctions, channelOrder, dabVaryings, dabCommon,
    weave, spill, colourUniforms, canvasFactor, reliefWetness, tipEdge, redColour.toRawUTF8(), tipColourNormal,
    "void main() {\n", tipStart, bothMain });

// Alpha carries coverage and the colour channels the height, so blending mixes heights by
// coverage. With v_options.y = 1, u_heightCrown = 0.5 and tip alpha 0.3, crown is 0.5 and h is
// 0.75; from alpha 0.6 upwards the crown takes nothing off.
const juce::String ReliefShaders::heightDab = join ({ dabVaryings, reliefWetness, tipEdge,
    "uniform sampler2D u_brushTexture;\n"
    "uniform highp float u_heightCrown;\n"
    "void main() {\n", tipStart,
    "    highp float wet = reliefWet();\n"
    "    highp float crown = smoothstep (0.0, 0.6, tip.a);\n"
    "    highp float h = (0.35 + 0.65 * v_options.y) * (1.0 - u_heightCrown * (1.0 - crown));\n"
    "    gl_FragColor = vec4 (h, h, h, tip.a * v_opacity * (1.0 - 0.8 * wet));\n"
    "}\n" });

// Each step asks how far the height there rises above the light's slope, and the steepest rise per
// distance becomes occ. Steps widen outwards: with 10 steps of 2 px the first lies at 1 px, the
// last at 23.5. The knee grows and the strength falls with distance: occ 0.6, softness 0.5 and dT
// 0.5 give 0.6 / 1.8 * 0.7, about 0.23. u_steps and u_stepPx must be above 0, as their product
// divides, and the loop ends at 24 steps. Occlusion counts only where the mean height around
// exceeds h0.
const juce::String ReliefShaders::shadowPass = join ({ dither,
    "varying highp vec2 textureCoordinate;\n"
    "uniform sampler2D u_heightTexture;\n"
    "uniform sampler2D u_reliefGuide;\n"
    "uniform highp vec2 u_resolution;\n"
    "uniform highp float u_reliefDepthGain;\n"
    "uniform highp vec2 u_lightDir;\n"
    "uniform highp float u_lightSlope;\n"
    "uniform highp float u_reliefScale;\n"
    "uniform highp float u_stepPx;\n"
    "uniform highp float u_steps;\n"
    "uniform highp float u_shadowSoftness;\n"
    "uniform highp float u_aoRadius;\n"
    "uniform highp float u_heightSoften;\n"
    "highp float height(in highp vec2 x) {\n"
    "#ifdef RELIEF_GUIDE\n"
    "    highp float gain = mix (1.0, u_reliefDepthGain, texture2D (u_reliefGuide, x).r);\n"
    "#else\n"
    "    highp float gain = u_reliefDepthGain;\n"
    "#endif\n"
    "    return texture2D (u_heightTexture, x).r * gain;\n"
    "}\n"
    "void main() {\n"
    "    highp vec2 uv = textureCoordinate;\n"
    "    highp vec2 texel = 1.0 / u_resolution;\n"
    "    highp float h0 = height (uv);\n"
    "#ifdef HEIGHT_SOFTEN\n"
    "    highp vec2 sx = vec2 (u_heightSoften * texel.x, 0.0), sy = vec2 (0.0, u_heightSoften * texel.y);\n"
    "    h0 = (h0 + height (uv + sx) + height (uv - sx) + height (uv + sy) + height (uv - sy)) * 0.2;\n"
    "#endif\n"
    "    highp float occ = 0.0;\n"
    "    highp float occDist = u_steps * u_stepPx;\n"
    "    for (int i = 1; i <= 24; ++i) {\n"
    "        if (float (i) > u_steps) break;\n"
    "        highp float t = float (i - 1) / u_steps;\n"
    "        highp float dist = float (i) * u_stepPx * mix (0.5, 1.25, t);\n"
    "        highp float h = height (uv + u_lightDir * dist * texel);\n"
    "        highp float rise = (h - h0) * u_reliefScale - u_lightSlope * dist;\n"
    "        if (rise / dist > occ) { occ = rise / dist; occDist = dist; }\n"
    "    }\n"
    "    highp float reach = u_steps * u_stepPx;\n"
    "    highp float dT = clamp (occDist / reach, 0.0, 1.0);\n"
    "    highp float knee = (0.15 + 0.9 * u_shadowSoftness) * (1.0 + 2.0 * dT);\n"
    "    highp float shadow = occ / (occ + knee) * (1.0 - 0.6 * dT);\n"
    // Without OCCLUSION the shading weighs the occlusion by 0: none is made.
    "#ifdef OCCLUSION\n"
    "    highp float r = u_aoRadius;\n"
    "    highp vec2 ax = vec2 (r * texel.x, 0.0), ay = vec2 (0.0, r * texel.y);\n"
    "    highp float mean = (h0 + height (uv + 0.5 * ax) + height (uv - 0.5 * ax) + height (uv + ax) + height (uv - ax)\n"
    "                        + height (uv + 0.5 * ay) + height (uv - 0.5 * ay) + height (uv + ay) + height (uv - ay)) * 0.11111;\n"
    "    highp float tt = max ((mean - h0) * u_reliefScale, 0.0);\n"
    "    highp float ao = tt * tt / (tt * tt + 1.0);\n"
    "#else\n"
    "    highp float ao = 0.0;\n"
    "#endif\n"
    "    highp float d = dither (gl_FragCoord.xy);\n"
    "    gl_FragColor = vec4 (clamp (shadow + d, 0.0, 1.0), clamp (ao + d, 0.0, 1.0), 0.0, 1.0);\n"
    "}\n" });

// uv comes from gl_FragCoord, so the viewport must start at 0 and match u_resolution. Pixels with
// normal coverage of 0.001 or less skip the lighting but still get the final conversion. A u_depth
// of 0 turns every normal flat, which leaves only the darkening by shadow and occlusion; at 1
// each, that keeps 1 - 0.35 - 0.5 = 0.15 of the colour. RELIEF_GUIDE blends per pixel between the
// base and full relief settings. Dividing by alpha comes last, because lighting works on
// premultiplied colour: 0.3 at alpha 0.5 is written as 0.6.
const juce::String ReliefShaders::shadingPass = join ({ channelOrder,
    "uniform sampler2D u_colorTexture;\n"
    "uniform sampler2D u_normalTexture;\n"
    "uniform sampler2D u_shadowAOTexture;\n"
    "uniform sampler2D u_reliefGuide;\n"
    "uniform highp vec2 u_resolution;\n"
    "uniform highp vec3 lightNormal;\n"
    "uniform highp vec4 lightColor;\n"
    "uniform highp float u_depth;\n"
    "uniform highp float lightAdjuster;\n"
    "uniform highp float shadowAdjuster;\n"
    "uniform highp float u_softenSurfaceNormals;\n"
    "uniform highp float u_dampenSurfaceNormals;\n"
    "uniform highp float u_reliefDepthGain;\n"
    "uniform highp float u_baseCastShadowStrength;\n"
    "uniform highp float u_specularStrength;\n"
    "uniform highp float u_shininess;\n"
    "uniform highp float u_castShadowStrength;\n"
    "uniform highp float u_aoStrength;\n"
    // The light's own terms, the same for every pixel: set once per pass.
    "uniform highp vec3 u_halfway;\n"
    "uniform highp float u_flatSpecular;\n", lightStep,
    "void main() {\n"
    "    highp vec2 uv = gl_FragCoord.xy / u_resolution;\n"
    "    highp vec4 c = swizzleIn (texture2D (u_colorTexture, uv));\n"
    "    highp vec4 N = texture2D (u_normalTexture, uv);\n"
    "#ifdef SOFTEN_NORMALS\n"
    "    highp vec2 o = vec2 (u_softenSurfaceNormals) / u_resolution;\n"
    "    highp vec2 ox = vec2 (o.x, 0.0), oy = vec2 (0.0, o.y);\n"
    "    N = (N + texture2D (u_normalTexture, uv + 0.5 * ox) + texture2D (u_normalTexture, uv - 0.5 * ox)\n"
    "         + texture2D (u_normalTexture, uv + ox) + texture2D (u_normalTexture, uv - ox)\n"
    "         + texture2D (u_normalTexture, uv + 0.5 * oy) + texture2D (u_normalTexture, uv - 0.5 * oy)\n"
    "         + texture2D (u_normalTexture, uv + oy) + texture2D (u_normalTexture, uv - oy)) * 0.11111;\n"
    "#endif\n"
    "    if (N.a > 0.001) {\n"
    "        highp vec3 n = N.rgb * 2.0 - 1.0;\n"
    "#ifdef DAMPEN_NORMALS\n"
    "        n.xy = n.xy * (1.0 - u_dampenSurfaceNormals);\n"
    "#endif\n"
    "#ifdef RELIEF_GUIDE\n"
    "        highp float rw = texture2D (u_reliefGuide, uv).r;\n"
    "#else\n"
    "        highp float rw = 1.0;\n"
    "#endif\n"
    "        n.xy = n.xy * mix (1.0, u_reliefDepthGain, rw);\n"
    "        n = normalize (mix (vec3 (0.0, 0.0, 1.0), n, u_depth));\n"
    "        highp float g = clamp (N.a, 0.0, 1.0);\n"
    "        highp float shadow = 0.0, ao = 0.0;\n"
    "#ifdef SHADOW_AO\n"
    "        highp vec4 sa = texture2D (u_shadowAOTexture, uv);\n"
    "#ifdef RELIEF_GUIDE\n"
    "        highp float s = mix (u_baseCastShadowStrength, u_castShadowStrength, rw);\n"
    "#else\n"
    "        highp float s = u_castShadowStrength;\n"
    "#endif\n"
    "        shadow = sa.r * s;\n"
    "        ao = sa.g * u_aoStrength;\n"
    "#endif\n"
    "        c.rgb = lightStep (c.rgb, n, g, 1.0 - shadow);\n"
    "#ifdef SPECULAR\n"
    "        highp float sp = max (pow (max (dot (n, u_halfway), 0.0), u_shininess) - u_flatSpecular, 0.0)\n"
    "                         * u_specularStrength * g * u_depth;\n"
    "        sp = sp * (1.0 - 0.5 * sp);\n"
    "        c.rgb += lightColor.rgb * sp * lightColor.a * (1.0 - shadow);\n"
    "#endif\n"
    "        c.rgb = c.rgb * (1.0 - 0.35 * shadow - 0.5 * ao);\n"
    "    }\n"
    // Written as the image reads it (straight colour, its channel order), so it is read back as it is.
    "    c = clamp (c, 0.0, 1.0);\n"
    "    if (c.a > 0.0) c.rgb = min (c.rgb / c.a, 1.0); else c = vec4 (0.0);\n"
    "    gl_FragColor = swizzleOut (c);\n"
    "}\n" });
