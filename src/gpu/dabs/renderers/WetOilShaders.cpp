/*
 * Builds the GLSL text for wet oil dabs and for the passes that later move the laid paint along a
 * tensor field. Shaders are joined from string pieces that call each other by fixed names, so a
 * variant is made by swapping in another piece with the same function signatures, and a piece has
 * to stand after whatever it uses. The dab shader samples the tip, writes the relief, reads the
 * wet paint under it, mixes its two colours and writes the result. The bleed, streak and field
 * drag passes share the flow lookup, and the last two also share the functions that march across
 * the flow. Optional work in those two is switched by preprocessor defines that this text tests
 * but, apart from FIELD_PAIR, does not set.
 */
#include "gpu/dabs/renderers/WetOilShaders.h"

#include "gpu/dabs/BrushShaders.h"
#include "gpu/dabs/renderers/ReliefShaders.h"

using namespace BrushShaderBlocks;

namespace
{
    // Where the pickup reads the wet paint (once per fragment) and how a dab's colour is written, with
    // that wet paint.
    const char* const copiedWetCanvas =
        "uniform sampler2D u_wetCanvas;\n"
        "highp vec4 wetUnder() { return texture2D (u_wetCanvas, gl_FragCoord.xy / u_resolution); }\n"
        "void writeDab(in highp vec4 c, in highp vec4 under) { gl_FragData[0] = c; }\n";

    // Draw buffer 0 is the painting, 1 the colour a pixel had when the current span of dabs began, 2 the
    // tag of the span (two bytes in red and green) that last drew there. A pixel this span has not drawn
    // on yet still has its colour from the span's start.
    const char* const fetchedWetCanvas =
        "varying highp vec2 v_wetTag;\n"
        "highp vec4 wetUnder() {\n"
        "    bool held = all (lessThan (abs (gl_LastFragData[2].rg - v_wetTag), vec2 (0.5 / 255.0)));\n"
        "    return held ? gl_LastFragData[1] : gl_LastFragData[0];\n"
        "}\n"
        "void writeDab(in highp vec4 c, in highp vec4 under) {\n"
        "    gl_FragData[1] = under;\n"
        "    gl_FragData[2] = vec4 (v_wetTag, 0.0, 0.0);\n"
        "    gl_FragData[0] = c;\n"
        "}\n";

    // Dry paint: nothing under a dab is picked up, so the dab is written as it is.
    const char* const noWetCanvas =
        "highp vec4 wetUnder() { return vec4 (0.0); }\n"
        "void writeDab(in highp vec4 c, in highp vec4 under) { gl_FragData[0] = c; }\n";
    // Has the same signature as the wet version, so the dab body calls pickUp whichever piece is
    // joined in. It declares no u_wetness and adds no dither, so the dab's colour passes through
    // unchanged.
    const char* const noPickup =
        "highp vec3 pickUp(in highp vec3 colour, in highp vec4 w) { return colour; }\n";

    // The canvas colour is divided by its alpha before mixing, with 0.02 as the floor so that bare
    // canvas does not divide by zero. The stronger of the draw's wetness and the dab's own
    // v_options.z counts, and the cap of 0.85 leaves at least 15% of the dab's colour. With
    // u_wetness 0.5, v_options.z 0.2 and a canvas alpha of 0.32, cov is 0.5 and pick 0.25. The
    // dither is scaled by pick, so a pick of 0 returns the colour untouched, which keeps the dry
    // variant equal to this one.
    const char* const wetPickup =
        "uniform highp float u_wetness;\n"
        "highp vec3 pickUp(in highp vec3 colour, in highp vec4 w) {\n"
        "    highp float cov = smoothstep (0.04, 0.60, w.a);\n"
        "    highp vec3 wc = w.rgb / max (w.a, 0.02);\n"
        "    highp float pick = min (max (u_wetness, v_options.z) * cov, 0.85);\n"
        "    return mix (colour, wc, pick) + dither (gl_FragCoord.xy) * pick;\n"
        "}\n";

    // Finishes the main that tipStart opens and relies on tip, under and g being in scope there. A
    // g of 1 gives the first colour and 0 the second, and alpha is mixed with them: colour alphas
    // of 1 and 0.5, opacity 0.8, tip alpha 1 and g 0.25 give 0.4 * 0.75 + 0.8 * 0.25 = 0.5 before
    // weave and spill. The spill factor is taken before pickUp, so it depends on the dab's own
    // colour and not on the paint it picks up; swapping the two steps would change coverage.
    const char* const mixedColourBody =
        "    highp float a = tip.a;\n"
        "    highp vec4 c1 = vec4 (v_color.rgb, v_color.a * v_opacity * a);\n"
        "    highp vec4 c2 = vec4 (v_color2.rgb, v_color2.a * v_opacity * a);\n"
        "    highp vec4 c = mix (c2, c1, g);\n"
        "    c.a = c.a * weaveOnPaint (0.0625, c.a) * spillFactor (c.rgb);\n"
        "    c.rgb = pickUp (c.rgb, under);\n"
        "    writeDab (c, under);\n"
        "}\n";

    // Opens main and leaves it open for the pieces that follow. The discard comes first, so an
    // empty tip texel touches no output: the pixel keeps its tag and held colour, and a later dab
    // of the span still finds the right starting colour. The relief is written before the grey
    // branch returns, so both kinds of dab lay it. The grey branch does not call pickUp but still
    // hands under to writeDab, because with framebuffer fetch that call also stores the held
    // colour and the tag.
    const char* const tipStart =
        "uniform highp vec2 u_brush_tex_resolution;\n"
        "void main() {\n"
        "    highp vec4 sampled = texture2D (u_brushTexture, tex_coord);\n"
        "    if (sampled.a <= 0.0) discard;\n"
        "    highp vec4 tip = hardTip (sampled);\n"
        "    writeRelief (sampled, tip);\n"
        "    highp vec4 under = wetUnder();\n"
        "    if (u_do_use_grey_scale <= 0) { writeDab (greyBranch (tip), under); return; }\n";

    // A dab's character, one value per dab from its own position.
    const char* const patternCharacter =
        "uniform highp float u_docScale;\n"
        "highp float patternCharacter(in highp vec2 dabPosition) {\n"
        "    highp vec2 seed = floor (dabPosition / max (u_docScale, 0.001) * 0.25);\n"
        "    return fract (sin (dot (seed, vec2 (12.9898, 78.233))) * 43758.5453);\n"
        "}\n";

    // The brush pattern of a dab from its tip as sampled and its character (the normal atlas bound).
    const char* const brushPattern =
        "highp vec4 brushPattern(in highp vec4 tip, in highp float character) {\n"
        "    highp vec3 n = texture2D (u_normalTexture, tex_coord).rgb * 2.0 - 1.0;\n"
        "    highp float loading = clamp (tip.r * 0.85 + length (n.xy) * 0.15, 0.0, 1.0);\n"
        "    highp float groove = clamp (0.5 + (n.x + n.y) * 0.25, 0.0, 1.0);\n"
        "    return vec4 (loading, groove, character, tip.a * v_opacity);\n"
        "}\n";

    // The relief laid in the colour draw: draw buffer 3 takes what the relief renderer's normal pass
    // lays, 4 the brush pattern. Their weave and pattern follow the dab's own position, not the canvas
    // offset in v_pos; without u_reliefCanvas the normals see no weave, as the normal pass without a
    // canvas.
    const char* const reliefStart =
        "varying highp vec2 v_dabPosition;\n"
        "varying highp float v_patternCharacter;\n"
        "uniform highp float u_reliefCanvas;\n";
    // The normals are made from the hardened tip but the pattern from the tip as sampled, as in
    // brushPatternDab, so that both ways of laying the pattern agree. The buffer numbers stay 3
    // and 4 even when the pickup piece writes only buffer 0.
    const char* const normalRelief =
        "void writeRelief(in highp vec4 sampled, in highp vec4 tip) {\n"
        "    gl_FragData[3] = dabNormal (tip, v_dabPosition, u_reliefCanvas > 0.5 ? v_canvas_strength : 0.0);\n"
        "    gl_FragData[4] = brushPattern (sampled, v_patternCharacter);\n"
        "}\n";
    // Without a normal atlas the tip's colour stands for the normals; there is no pattern.
    const char* const tipColourRelief =
        "void writeRelief(in highp vec4 sampled, in highp vec4 tip) {\n"
        "    gl_FragData[3] = dabNormal (tip, v_dabPosition, u_reliefCanvas > 0.5 ? v_canvas_strength : 0.0);\n"
        "}\n";
    // An empty body, so tipStart can call writeRelief in a shader that has no relief varyings or
    // outputs.
    const char* const noRelief =
        "void writeRelief(in highp vec4 sampled, in highp vec4 tip) {}\n";

    // Direction of the field at x; fallback where the field has none.
    const char* const flowFunctions =
        "uniform sampler2D u_tensorTexture;\n"
        "uniform highp float texelWidth;\n"
        "uniform highp float texelHeight;\n"
        "uniform highp float u_docScale;\n"
        "highp vec2 flowAt(in highp vec2 x, in highp vec2 fallback) {\n"
        "    highp vec4 t = swizzleIn (texture2D (u_tensorTexture, x));\n"
        "    highp vec2 f = vec2 (t.x - t.z, t.y - t.w);\n"
        "    if (dot (f, f) < 0.0001) return fallback;\n"
        "    return normalize (f);\n"
        "}\n"
        "highp float turnSign(in highp vec2 d, in highp vec2 e) {\n"
        "    return sign (abs (d.x + e.x) + abs (d.y + e.y) - abs (d.x - e.x) - abs (d.y - e.y));\n"
        "}\n";

    // Needs channelOrder and flowFunctions joined before it. The vec4 from pullParams holds row or
    // mask, side, reach and weight; its first value means something else under BRUSH_PATTERN, so
    // pullParticipation and pullCore switch on the same define. Without a pattern, a stripe red of
    // 0.5 gives phase 1.5, thus band 1, side +1 and a row of 0.5, jittered by up to 0.08.
    // fingerMarch takes six steps across the flow. Once a step meets a flow turned by more than
    // about 57 degrees, or a strong edge, live stays 0, the position freezes and travel stops
    // counting.
    const char* const fieldFunctions =
        "uniform sampler2D u_gatingTexture;\n"
        "uniform sampler2D u_stripeTexture;\n"
        "uniform sampler2D u_brushPattern;\n"
        "uniform highp float u_patternWidth;\n"
        "uniform highp float u_patternParticipationBoost;\n"
        "uniform highp float u_patternReachBoost;\n"
        "uniform highp float u_patternOverlapRelaxation;\n"
        "uniform highp float u_crossBleed;\n"
        "uniform highp float u_streak;\n"
        "highp float hash1(in highp float n) { return fract (sin (n) * 43758.5453); }\n"
        "highp vec4 fingerParams(in highp vec4 stripe, in highp vec2 px) {\n"
        "    highp float phase = stripe.r * 3.0;\n"
        "    highp float band = floor (phase);\n"
        "    highp float row = clamp (fract (phase) + (hash1 (dot (px, vec2 (0.9898, 0.7873))) - 0.5) * 0.16, 0.0, 1.0);\n"
        "    highp float side = mod (band, 2.0) < 0.5 ? -1.0 : 1.0;\n"
        "    highp float len = mix (0.9, 0.35 + 1.3 * stripe.b, u_streak);\n"
        "    highp float op = mix (1.0, 0.55 + 0.6 * fract (stripe.b * 4.73), 0.8 * u_streak);\n"
        "    return vec4 (row, side, len, op);\n"
        "}\n"
        "highp vec4 brushPatternAt(in highp vec2 uv, in highp vec2 f) {\n"
        "    highp vec2 off = f * vec2 (texelWidth, texelHeight) * u_docScale * (0.25 + 1.75 * u_patternWidth);\n"
        "    highp vec4 p = 0.5 * texture2D (u_brushPattern, uv) + 0.25 * texture2D (u_brushPattern, uv - off)\n"
        "                 + 0.25 * texture2D (u_brushPattern, uv + off);\n"
        "    return vec4 (p.rgb / max (p.a, 0.001), p.a);\n"
        "}\n"
        "highp vec4 pullParams(in highp vec4 stripe, in highp vec2 px, in highp vec2 uv, in highp vec2 f) {\n"
        "#ifndef BRUSH_PATTERN\n"
        "    return fingerParams (stripe, px);\n"
        "#else\n"
        "    highp vec4 p = brushPatternAt (uv, f);\n"
        "    highp float mask = min (smoothstep (0.15 + 0.2 * u_streak, 0.85, p.r) * (1.0 + u_patternParticipationBoost), 1.0);\n"
        "    highp float side = p.b < 0.5 ? -1.0 : 1.0;\n"
        "    highp float reach = (0.35 + 0.8 * p.r + (p.b - 0.5) * (0.2 + 0.4 * u_streak)) * (1.0 + u_patternReachBoost);\n"
        "    highp float ov = 1.0 - u_patternOverlapRelaxation;\n"
        "    highp float weight = smoothstep (0.03 * ov, 0.18 * ov, abs (p.b - 0.5)) * smoothstep (0.08, 0.6, p.a);\n"
        "    return vec4 (mask, side, reach, weight);\n"
        "#endif\n"
        "}\n"
        "highp float pullParticipation(in highp vec4 stripe, in highp vec4 fp) {\n"
        "#ifdef BRUSH_PATTERN\n"
        "    return smoothstep (0.0, 0.25, fp.x - (1.0 - u_crossBleed) * 0.6);\n"
        "#else\n"
        "    return step (fract (stripe.b * 5.13), 0.25 + 0.75 * u_crossBleed);\n"
        "#endif\n"
        "}\n"
        "highp float pullCore(in highp vec4 fp) {\n"
        "#ifdef BRUSH_PATTERN\n"
        "    return fp.x;\n"
        "#else\n"
        "    highp float feather = 0.10 + 0.22 * u_streak;\n"
        "    return smoothstep (0.0, feather, fp.x) * (1.0 - smoothstep (1.0 - feather, 1.0, fp.x));\n"
        "#endif\n"
        "}\n"
        // pos and travel in the result, the position after the third step in mid.
        "highp vec3 fingerMarch(in highp vec2 start, in highp vec2 f0, in highp float side, in highp float stepPx,\n"
        "                       in highp vec2 texel, out highp vec2 mid) {\n"
        "    highp vec2 d = vec2 (-f0.y, f0.x) * side;\n"
        "    highp vec2 pos = start;\n"
        "    highp float live = 1.0, travel = 0.0;\n"
        "    mid = start;\n"
        "    for (int i = 0; i < 6; ++i) {\n"
        "        highp vec2 next = pos + d * stepPx * texel;\n"
        "        highp vec2 fs = flowAt (next, f0);\n"
        "        highp float ok = step (0.55, abs (dot (f0, fs)));\n"
        "#ifdef GATING\n"
        "        ok = ok * (1.0 - step (0.80, swizzleIn (texture2D (u_gatingTexture, next)).g));\n"
        "#endif\n"
        "        live = live * ok;\n"
        "        pos = mix (pos, next, live);\n"
        "        travel += live;\n"
        "        if (i == 2) mid = pos;\n"
        "        highp vec2 e = vec2 (-fs.y, fs.x) * side;\n"
        "        highp float s = turnSign (d, e);\n"
        "        d = mix (d, e * (s == 0.0 ? 1.0 : s), live);\n"
        "    }\n"
        "    return vec3 (pos, travel);\n"
        "}\n";

    // Bleed: unpremultiplied neighbours along the flow, weighted by coverage and colour likeness.
    const char* const bleedWalk =
        "    for (int i = 0; i < 12; ++i) {\n"
        "        pos += d;\n"
        "        highp vec4 x = swizzleIn (texture2D (u_colorTexture, pos));\n"
        "        highp vec3 xc = x.rgb / max (x.a, 0.02);\n"
        "        highp vec3 dc = abs (xc - cc);\n"
        "        highp float diff = (dc.r + dc.g + dc.b) * 0.333;\n"
        "        highp float w = smoothstep (0.04, 0.60, x.a) * (1.0 - min (diff * u_bleedInvSigma, 1.0));\n"
        "        sum += xc * w;\n"
        "        count += w;\n"
        "        highp vec2 e = flowAt (pos, f0) * k * texel;\n"
        "        d = e * turnSign (d, e);\n"
        "    }\n";

    // The directive makes gl_LastFragData available, which fetchedWetCanvas reads. With "require",
    // a driver lacking the extension refuses the shader instead of compiling it with a warning, so
    // this piece belongs only in the framebuffer variant.
    const char* const framebufferFetch = "#extension GL_EXT_shader_framebuffer_fetch : require\n";
}

// Returns the fragment source for one combination of pickup, tip kind and relief. Each option
// selects between pieces that define the same functions, so the main body is shared by all
// variants. The defines go in right after the extension directive and so are visible to every
// block that follows.
juce::String WetOilShaders::colourDab (Pickup pickup, bool greyTip, bool withRelief, const juce::String& defines)
{
    // The extension's directive, when one is needed, comes before everything else.
    const bool fetched = pickup == Pickup::framebuffer;
    // Any pickup that is neither the framebuffer nor the copied canvas counts as dry. The choice
    // settles both wetUnder and writeDab, since a fetching shader must also write buffers 1 and 2
    // to keep the span's state. It also reads v_wetTag, which wetDabVertex supplies.
    const char* const wetCanvas = fetched ? fetchedWetCanvas : pickup == Pickup::copiedCanvas ? copiedWetCanvas : noWetCanvas;
    // The relief switch is tested first, so a grey tip without relief gets the empty version. A
    // grey tip with relief writes buffer 3 only, because brushPattern samples the normal atlas and
    // is not joined in for that case.
    const char* const relief = ! withRelief ? noRelief : greyTip ? tipColourRelief : normalRelief;
    // GLSL needs functions declared before use, which fixes this order: dither before the pickup,
    // the normal texture before brushPattern, and the dabNormal and pattern functions before the
    // relief piece that calls them. The line for g has to sit between tipStart, which declares
    // tip, and mixedColourBody, which reads g. A grey tip takes its red channel as g, any other
    // tip a weighted sum of its channels; the weights add up to 1, so a neutral tip colour of 0.5
    // gives 0.5 either way.
    return join ({ fetched ? framebufferFetch : "", defines.toRawUTF8(), toneFunctions, channelOrder, dabVaryings, dabCommon, weave, spill, dither,
                   wetCanvas, pickup == Pickup::none ? noPickup : wetPickup, ReliefShaders::tipEdge,
                   greyTip ? "" : "uniform sampler2D u_normalTexture;\n",
                   withRelief ? ReliefShaders::reliefWetness : "", withRelief ? reliefStart : "",
                   ! withRelief ? "" : greyTip ? ReliefShaders::tipColourDabNormal.toRawUTF8() : ReliefShaders::atlasDabNormal.toRawUTF8(),
                   withRelief && ! greyTip ? brushPattern : "", relief, tipStart,
                   greyTip ? "    highp float g = tip.r;\n" : "    highp float g = dot (tip.rgb, vec3 (0.299, 0.587, 0.114));\n",
                   mixedColourBody });
}

// The character is the same at every corner, so it is worked out per corner, not per fragment.
const juce::String WetOilShaders::wetDabVertex = join ({ dabAttributes, dabVaryings, patternCharacter,
    "attribute vec2 a_fade1_coords;\n"
    "attribute vec2 a_fade2_coords;\n"
    "varying highp vec2 v_wetTag;\n"
    "varying highp vec2 v_dabPosition;\n"
    "varying highp float v_patternCharacter;\n"
    "void main() {\n", dabPassOn,
    "    v_wetTag = a_fade1_coords;\n"
    "    v_dabPosition = a_fade2_coords;\n"
    "    v_patternCharacter = patternCharacter (a_fade2_coords);\n"
    "}\n" });

// Lays the pattern in a pass of its own, with the same brushPattern function as the colour draw.
// Here the character is worked out per fragment from v_pos, there per corner from the dab's
// position attribute. Its seed is rounded down to cells of four document units: at u_docScale 2, x
// positions from 16 up to 24 share one seed value, so close dabs can share a character. Fully
// transparent tip texels are discarded and leave the buffer as it was.
const juce::String WetOilShaders::brushPatternDab = join ({ dabVaryings, patternCharacter,
    "uniform sampler2D u_brushTexture;\n"
    "uniform sampler2D u_normalTexture;\n", brushPattern,
    "void main() {\n"
    "    highp vec4 tip = texture2D (u_brushTexture, tex_coord);\n"
    "    if (tip.a <= 0.0) discard;\n"
    "    gl_FragColor = brushPattern (tip, patternCharacter (v_pos));\n"
    "}\n" });

const juce::String WetOilShaders::bleedPass = join ({ channelOrder, flowFunctions,
    "varying highp vec2 textureCoordinate;\n"
    "uniform sampler2D u_colorTexture;\n"
    "uniform highp float u_bleed;\n"
    "uniform highp float u_bleedInvSigma;\n"
    "void main() {\n"
    "    highp vec2 uv = textureCoordinate;\n"
    "    highp vec4 center = swizzleIn (texture2D (u_colorTexture, uv));\n"
    "    highp float strength = u_bleed * smoothstep (0.2, 0.9, center.a);\n"
    "    if (strength < 0.004) { gl_FragColor = swizzleOut (center); return; }\n"
    "    highp vec2 texel = vec2 (texelWidth, texelHeight);\n"
    "    highp float k = u_docScale * (0.75 + 0.75 * u_bleed);\n"
    "    highp vec2 f0 = flowAt (uv, vec2 (1.0, 0.0));\n"
    "    highp vec2 first = f0 * k * texel;\n"
    "    highp vec3 cc = center.rgb / max (center.a, 0.02);\n"
    "    highp vec3 sum = cc;\n"
    "    highp float count = 1.0;\n"
    "    highp vec2 pos = uv;\n"
    "    highp vec2 d = first;\n", bleedWalk,
    "    pos = uv;\n"
    "    d = -first;\n"
    "    k = -k;\n", bleedWalk,
    "    highp vec3 outColour = mix (cc, sum / count, strength);\n"
    "    gl_FragColor = swizzleOut (vec4 (outColour * center.a, center.a));\n"
    "}\n" });

// Pulls in the colour found at the end of a march across the flow, or at its midpoint where the
// end is bare. With u_crossBleed 0.5, u_docScale 1 and a reach factor of 1 the march spans 11
// texels in six steps. The weight is a product, so a zero in coverage, gating, participation or
// travel leaves the colour alone, save for a noise of at most half a byte step when no brush
// pattern is read. A mean colour difference of 1 halves the weight, and the cap of 0.97 keeps a
// trace of the original. Alpha is kept, and without PULL the pass only copies.
const juce::String WetOilShaders::streakPass = join ({ channelOrder, flowFunctions, fieldFunctions,
    "varying highp vec2 textureCoordinate;\n"
    "uniform sampler2D u_colorTexture;\n"
    "uniform highp float u_debugView;\n"
    "void main() {\n"
    "    highp vec2 uv = textureCoordinate;\n"
    "    highp vec4 center = swizzleIn (texture2D (u_colorTexture, uv));\n"
    "    highp float cover = smoothstep (0.2, 0.9, center.a);\n"
    "    highp float coh = 1.0, edge = 1.0;\n"
    "#ifdef GATING\n"
    "    highp vec4 gg = swizzleIn (texture2D (u_gatingTexture, uv));\n"
    "    coh = smoothstep (0.10, 0.35, gg.r);\n"
    "    edge = 1.0 - smoothstep (0.60, 0.90, gg.g);\n"
    "#endif\n"
    "    highp float where = cover * coh * edge;\n"
    // PULL: a stripe or brush pattern to pull along, and a cross bleed of at least 0.004.
    "#ifndef PULL\n"
    "    gl_FragColor = swizzleOut (center);\n"
    "#else\n"
    "    if (where < 0.004) {\n"
    "        gl_FragColor = swizzleOut (center);\n"
    "        return;\n"
    "    }\n"
    "    highp vec2 texel = vec2 (texelWidth, texelHeight);\n"
    "    highp vec2 f0 = flowAt (uv, vec2 (1.0, 0.0));\n"
    "    highp vec2 px = uv / texel;\n"
    "    highp vec4 stripe = swizzleIn (texture2D (u_stripeTexture, uv));\n"
    "    highp vec4 fp = pullParams (stripe, px, uv, f0);\n"
    "    highp float part = pullParticipation (stripe, fp);\n"
    "    highp float core = pullCore (fp);\n"
    "    highp float reachPx = (4.0 + 14.0 * u_crossBleed) * u_docScale * fp.z;\n"
    "    highp vec2 midPos;\n"
    "    highp vec3 march = fingerMarch (uv, f0, fp.y, reachPx / 6.0, texel, midPos);\n"
    "    highp float rW = smoothstep (0.5, 2.0, march.z);\n"
    "    highp vec4 endC = swizzleIn (texture2D (u_colorTexture, march.xy));\n"
    "    highp vec4 midC = swizzleIn (texture2D (u_colorTexture, midPos));\n"
    "    highp float eC = smoothstep (0.04, 0.60, endC.a);\n"
    "    highp float mC = smoothstep (0.04, 0.60, midC.a);\n"
    "    highp vec3 cc = center.rgb / max (center.a, 0.02);\n"
    "    highp vec3 src = mix (midC.rgb / max (midC.a, 0.02), endC.rgb / max (endC.a, 0.02), eC);\n"
    "    highp float sCov = max (eC, 0.8 * mC);\n"
    "    highp vec3 dc = abs (src - cc);\n"
    "    highp float diff = (dc.r + dc.g + dc.b) / 3.0;\n"
    "    highp float guard = 1.0 - smoothstep (0.80, 1.20, diff);\n"
    "    highp float w = where * part * core * fp.w * sCov * guard * rW * (0.75 + 0.25 * u_crossBleed);\n"
    "#ifdef BRUSH_PATTERN\n"
    "    highp float noiseScale = min (w, 1.0);\n"
    "#else\n"
    "    highp float noiseScale = 1.0;\n"
    "#endif\n"
    "    highp vec3 outColour = mix (cc, src, min (w, 0.97)) + (hash1 (dot (px, vec2 (12.9898, 78.233))) - 0.5) / 255.0 * noiseScale;\n"
    "    gl_FragColor = swizzleOut (vec4 (outColour * center.a, center.a));\n"
    "#endif\n"
    "}\n" });

namespace
{
    // One field, or with FIELD_PAIR a second one ("u_secondFieldTexture", no furrows) melted and dragged
    // the same way, to the second draw buffer.
    const char* const fieldDragMain =
        "#ifdef FIELD_PAIR\n"
        "#define WRITE_FIELDS(first, second) gl_FragData[0] = first; gl_FragData[1] = second\n"
        "uniform sampler2D u_secondFieldTexture;\n"
        "#else\n"
        "#define WRITE_FIELDS(first, second) gl_FragColor = first\n"
        "#endif\n"
        "varying highp vec2 textureCoordinate;\n"
        "uniform sampler2D u_fieldTexture;\n"
        "uniform highp float u_amount;\n"
        "uniform highp float u_reliefDrag;\n"
        "uniform highp float u_furrow;\n"
        "void main() {\n"
        "    highp vec2 uv = textureCoordinate;\n"
        "    highp vec4 center = texture2D (u_fieldTexture, uv);\n"
        "#ifdef FIELD_PAIR\n"
        "    highp vec4 center2 = texture2D (u_secondFieldTexture, uv);\n"
        "#endif\n"
        "    highp float gate = 1.0;\n"
        "#ifdef GATING\n"
        "    highp vec4 gg = swizzleIn (texture2D (u_gatingTexture, uv));\n"
        "    gate = smoothstep (0.12, 0.45, gg.r) * (1.0 - smoothstep (0.55, 0.85, gg.g));\n"
        "#endif\n"
        "    highp float melt = u_amount * gate;\n"
        "    highp float drag = u_reliefDrag * gate;\n"
        "    if (melt < 0.004 && drag < 0.004) { WRITE_FIELDS (center, center2); return; }\n"
        "    highp vec2 texel = vec2 (texelWidth, texelHeight);\n"
        "    highp vec2 f0 = flowAt (uv, vec2 (1.0, 0.0));\n"
        "    highp vec4 outValue = center;\n"
        "#ifdef FIELD_PAIR\n"
        "    highp vec4 outValue2 = center2;\n"
        "#endif\n"
        // MELT: an amount of at least 0.004, which the gate can only lower.
        "#ifdef MELT\n"
        "    if (melt >= 0.004) {\n"
        "        highp vec2 d = vec2 (-f0.y, f0.x) * 1.5 * u_docScale * texel;\n"
        "        highp vec4 sum = center;\n"
        "#ifdef FIELD_PAIR\n"
        "        highp vec4 sum2 = center2;\n"
        "#endif\n"
        "        highp float count = 1.0;\n"
        "        for (int i = 1; i <= 4; ++i)\n"
        "            for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {\n"
        "                highp vec2 pos = uv + d * float (i) * (sideIndex == 0 ? 1.0 : -1.0);\n"
        "                highp vec2 fs = flowAt (pos, f0);\n"
        "                highp float m = smoothstep (0.70, 0.92, abs (dot (f0, fs)));\n"
        "                sum += texture2D (u_fieldTexture, pos) * m;\n"
        "#ifdef FIELD_PAIR\n"
        "                sum2 += texture2D (u_secondFieldTexture, pos) * m;\n"
        "#endif\n"
        "                count += m;\n"
        "            }\n"
        "        outValue = mix (center, sum / count, melt);\n"
        "#ifdef FIELD_PAIR\n"
        "        outValue2 = mix (center2, sum2 / count, melt);\n"
        "#endif\n"
        "    }\n"
        "#endif\n"
        // PULL: a stripe or brush pattern to pull along, and a relief drag of at least 0.004.
        "#ifdef PULL\n"
        "    if (drag >= 0.004) {\n"
        "        highp vec2 px = uv / texel;\n"
        "        highp vec4 stripe = swizzleIn (texture2D (u_stripeTexture, uv));\n"
        "        highp vec4 fp = pullParams (stripe, px, uv, f0);\n"
        "        highp float part = pullParticipation (stripe, fp);\n"
        "        highp float core = pullCore (fp);\n"
        "        highp float reachPx = (4.0 + 14.0 * u_crossBleed) * u_docScale * fp.z;\n"
        "        highp vec2 midPos;\n"
        "        highp vec3 march = fingerMarch (uv, f0, fp.y, reachPx / 6.0, texel, midPos);\n"
        "        highp float rW = smoothstep (0.5, 2.0, march.z);\n"
        "        highp float rw = drag * part * core * fp.w * rW;\n"
        "        outValue.rgb = mix (outValue.rgb, texture2D (u_fieldTexture, march.xy).rgb, min (rw, 0.9));\n"
        "#ifdef FIELD_PAIR\n"
        "        outValue2.rgb = mix (outValue2.rgb, texture2D (u_secondFieldTexture, march.xy).rgb, min (rw, 0.9));\n"
        "#endif\n"
        "#ifdef NORMAL_MAP\n"
        "#ifdef BRUSH_PATTERN\n"
        "        highp float fu = brushPatternAt (uv, f0).g - 0.5;\n"
        "#else\n"
        "        highp float fu = 0.5 * (stripe.g - 0.5) + 0.25 * sin (stripe.r * 60.0);\n"
        "#endif\n"
        "        outValue.xy += f0 * fu * u_furrow * rw * 0.5;\n"
        "#endif\n"
        "    }\n"
        "#endif\n"
        "    WRITE_FIELDS (outValue, outValue2);\n"
        "}\n";
}

// Melts one field by averaging four samples on either side across the flow, each weighted by how
// well its flow direction agrees, then drags on top of that. The drag reads the unmelted field at
// the march's end and mixes only red, green and blue, so alpha comes from the melt. Under
// NORMAL_MAP a furrow tilts the normal along the flow: a groove of 0.7, flow (1, 0), u_furrow 1
// and a drag weight of 0.5 add 0.2 * 0.5 * 0.5 = 0.05 to red. Where the gate brings both amounts
// below 0.004 the field is copied.
const juce::String WetOilShaders::fieldDragPass = join ({ channelOrder, flowFunctions, fieldFunctions, fieldDragMain });

// FIELD_PAIR has to come before fieldDragMain, which picks its outputs by it. Both fields share
// one gate, one set of flow lookups and one march, so they move by the same weights, and the
// framebuffer needs a second draw buffer for gl_FragData[1]. WRITE_FIELDS expands to two
// statements here, so it must stay inside braces wherever it follows an if. In the single-field
// shader the macro drops its second argument, which is why center2 and outValue2 need no
// declaration there.
const juce::String WetOilShaders::fieldDragPairPass = join ({ "#define FIELD_PAIR 1\n", channelOrder, flowFunctions,
                                                              fieldFunctions, fieldDragMain });
