#pragma once

#include <juce_core/juce_core.h>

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
