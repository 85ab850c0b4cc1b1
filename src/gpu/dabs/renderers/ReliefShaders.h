#pragma once

#include <juce_core/juce_core.h>

// The programs of the dual-pass relief renderer: its colour pass, the passes that lay the dabs'
// normals and heights into buffers of their own, and the two full-target passes that turn those buffers
// into cast shadow, occlusion and a lit painting. Dab values reach the dab texts as the varyings of
// BrushShaders; the full-target texts go with BrushShaders::passVertex.
namespace ReliefShaders
{
    // Colour pass: two colours mixed by the tip's luminance (tipGrey: by its red), weave, spill; unlit.
    extern const juce::String colourDab;
    extern const juce::String colourDabTipGrey;

    // Normal pass: the normal atlas's tangent-space normal with coverage (withoutNormals: the tip's own
    // colour at half coverage), flattened and thinned where a stroke continues wet.
    extern const juce::String normalDab;
    extern const juce::String tipColourNormalDab;

    // Both in one draw: the colour pass's colour in the first draw buffer and the normal pass's value in
    // the second, the tip fetched once. The normals' weave offset comes in v_color3.xy and its strength
    // in v_color3.z, which the colour does not read: the colour pass may move its own weave offset.
    extern const juce::String colourAndNormalDab;
    extern const juce::String colourAndNormalDabTipGrey;

    // dabNormal (tip, weave offset, weave strength) and the canvasCoverage it takes: what a dab lays into
    // the normal buffer, from the normal atlas ("u_normalTexture", declared by the text) or from the
    // tip's colour. With weave, reliefWetness and tipEdge before it; for texts that lay normals too.
    extern const juce::String atlasDabNormal;
    extern const juce::String tipColourDabNormal;

    // Height pass: a height from the dab's relief option, lowered towards the tip's rim by the crown.
    extern const juce::String heightDab;

    // Cast shadow (red) and ambient occlusion (green) from the height buffer, marching towards the light.
    extern const juce::String shadowPass;

    // The painted colour lit through the accumulated normals, with specular, cast shadow and occlusion.
    extern const juce::String shadingPass;

    // The reliefWet () term of the relief dab texts, for the wet-oil texts that share it.
    extern const char* const reliefWetness;

    // hardTip (t): a premultiplied atlas sample with its coverage cut towards a step at half coverage by
    // u_tipEdge and its colour straight (u_tipEdge 0: the sample as it is; 1: a band of 0.44 to 0.56), so
    // a minified, filtered tip keeps a hard edge without a dark rim. For every dab text.
    extern const char* const tipEdge;
}
