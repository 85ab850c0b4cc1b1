#pragma once

#include <juce_core/juce_core.h>

// The programs of the wet-oil renderer: colour dabs that pick up wet paint, the brush-pattern dabs,
// and the full-target field passes that move paint along a structure-tensor orientation field. The
// field passes read a direction from a tensor texel t (in the order red, green, blue, alpha) as
// (t.r - t.b, t.g - t.a); they go with BrushShaders::passVertex.
namespace WetOilShaders
{
    // The relief renderer's colour texts with the pickup from "u_wetCanvas".
    extern const juce::String wetColourDab;
    extern const juce::String wetColourDabTipGrey;

    // Brush pattern: loading, groove and a per-dab character, with coverage.
    extern const juce::String brushPatternDab;

    // Colour smeared along the flow, between similar colours.
    extern const juce::String bleedPass;
    // Paint dragged across the flow in finger-like pulls.
    extern const juce::String streakPass;
    // A normal or height buffer melted along the flow and dragged like the streaks; furrows in normals.
    extern const juce::String fieldDragPass;
    // The normal map (first draw buffer, "u_fieldTexture") and the height buffer (second draw buffer,
    // "u_secondFieldTexture") in one pass, each as fieldDragPass leaves it.
    extern const juce::String fieldDragPairPass;
}
