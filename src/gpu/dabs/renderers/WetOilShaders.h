#pragma once

#include <juce_core/juce_core.h>

// The programs of the wet-oil renderer: colour dabs that pick up wet paint, the brush-pattern dabs,
// and the full-target field passes that move paint along a structure-tensor orientation field. The
// field passes read a direction from a tensor texel t (in the order red, green, blue, alpha) as
// (t.r - t.b, t.g - t.a); they go with BrushShaders::passVertex.
namespace WetOilShaders
{
    // Where a colour dab picks the wet paint up: from a wet canvas texture ("u_wetCanvas"), from the
    // framebuffer it draws on (framebuffer fetch: draw buffer 0 the painting, 1 the colour held from the
    // start of the dab's span of dabs, 2 the tag of the span that last drew on the pixel), or nowhere
    // (dry paint, the dab written as it is).
    enum class Pickup { copiedCanvas, framebuffer, none };
    // The relief renderer's colour text with that pickup; greyTip for a renderer without a normal atlas.
    // withRelief: the dab also lays in draw buffer 3 what the relief renderer's normal pass lays, and
    // (with a normal atlas) in draw buffer 4 what brushPatternDab lays. defines: switch lines that go
    // before the text (after any extension directive).
    juce::String colourDab (Pickup pickup, bool greyTip, bool withRelief, const juce::String& defines = {});
    // The dab vertex text that passes on the span tag (two bytes / 255) from "a_fade1_coords" and the
    // dab's own position from "a_fade2_coords".
    extern const juce::String wetDabVertex;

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
