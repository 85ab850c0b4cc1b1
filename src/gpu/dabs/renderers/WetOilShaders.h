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
    // The same for dry paint: no wet canvas, nothing picked up.
    extern const juce::String dryColourDab;
    extern const juce::String dryColourDabTipGrey;
    // The wet texts reading the wet paint from the framebuffer they draw on (framebuffer fetch): draw
    // buffer 0 the painting, 1 the colour held from the start of the dab's span of dabs, 2 the tag of
    // the span that last drew on the pixel. With their vertex text, which takes the dab's span tag (two
    // bytes / 255) from "a_fade1_coords".
    extern const juce::String fetchedWetColourDab;
    extern const juce::String fetchedWetColourDabTipGrey;
    extern const juce::String fetchedWetDabVertex;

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
