#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

// The pieces the dab programs are put together from, for the renderers that keep their own programs.
namespace BrushShaderBlocks
{
    // swizzleIn: a texel of an image stored alpha, red, green, blue to (red, green, blue, alpha);
    // swizzleOut the other way.
    extern const char* const channelOrder;
    // contrast (x, q) and brightness (x, b).
    extern const char* const toneFunctions;
    // The dab values as varyings (v_color, v_color2, v_color3, v_opacity, v_options, v_pos,
    // v_canvas_strength) and "tex_coord".
    extern const char* const dabVaryings;
    // The dab attributes and "u_projection_mat"; the lines of a vertex main that place the quad and
    // pass the dab values on.
    extern const char* const dabAttributes;
    extern const char* const dabPassOn;
    // "u_brushTexture", "u_resolution", "u_do_use_grey_scale" and greyBranch (tip).
    extern const char* const dabCommon;
    // weave (k): the canvas weave factor under the fragment (the texture repeats, with reduced levels);
    // weaveAt (pos, k) the same with the weave moved by pos instead of v_pos; weaveOnPaint (k, load):
    // that factor on paint of a coverage, which it only thins a little where the brush is loaded.
    extern const char* const weave;
    // spillFactor (colour) against "u_origImage".
    extern const char* const spill;
    // "lightNormal", "lightColor", "u_depth", the adjusters, "u_brush_tex_resolution" and flatBlend (n).
    extern const char* const lightUniforms;
    // dither (p): a value in -0.5/255 .. 0.5/255 fixed per pixel position.
    extern const char* const dither;

    juce::String join (std::initializer_list<const char*> parts);
}

// The shader texts of the dab renderers and of the brush upload and read-back passes, in the
// OpenGL ES style the program class strips. The values of a dab (colours, opacity, options, its
// position, canvas strength, fade coordinates) arrive as vertex attributes (DabVertex.h) and reach the
// fragment texts as the varyings v_color, v_color2, v_color3, v_opacity, v_options, v_pos and
// v_canvas_strength, so that a whole batch of dabs is one draw call.
namespace BrushShaders
{
    // Dab quads: position through "u_projection_mat" (the model matrix is applied when the quad is
    // laid out), "tex_coord" and the dab's values passed on.
    extern const juce::String dabVertex;
    // dabVertex plus "fade1_Tex_coord" and "fade2_Tex_coord".
    extern const juce::String fadeVertex;
    // A fragment text that reads the dab's own values (colours, opacity, options, position, canvas
    // strength) from uniforms of the varyings' names: the reference path that draws every dab with its
    // own call and sets its values as uniforms.
    juce::String withPerDabUniforms (const juce::String& fragmentText);

    // Full-target passes: the filter chain's pass-through vertex text.
    const juce::String& passVertex();

    // Upload: bytes stored alpha, red, green, blue to premultiplied red, green, blue, alpha.
    extern const juce::String upload;
    // Read-back: colour divided by alpha and reordered to alpha, red, green, blue; alpha 0 gives zeros.
    extern const juce::String readBack;

    // Plain dabs: the grey branch, or the dab colour with alpha colour alpha x opacity x tip alpha.
    extern const juce::String plainDab;
    // Plain dabs with the canvas weave on the coverage.
    extern const juce::String texturedDab;
    // Two colours mixed by the first fade pattern's red, weave and spill.
    extern const juce::String twoColorFadeDab;
    // Two colours mixed by the tip's grey, weave, spill and light from the smoothed normal map.
    extern const juce::String multiColorLitDab;
    // Mid-grey relief lit through the tip's own normal.
    extern const juce::String greyReliefDab;
}
