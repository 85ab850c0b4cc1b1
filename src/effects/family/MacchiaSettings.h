#pragma once

#include <juce_core/juce_core.h>

class SxPropertySet;

// The own stored settings of a Macchia layer (and of the styles built on it), after Impressionism's.
struct MacchiaSettings
{
    float randomizedFoundationDensity = 1.0f;   // multiplier of the first automatic pass, 1..3
    float wetness = 0.0f;                       // wet-paint pickup, 0..1
    float paintGloss = 0.0f;                    // "Gloss": specular strength
    float castShadowStrength = 0.0f;            // "Shadow"
    float castShadowSoftness = 0.5f;
    float castShadowRelief = 0.5f;              // paint height as the shadow march sees it
    float castShadowAO = 0.5f;                  // occlusion share of the shadow strength
    float castShadowCrown = 0.35f;              // rounding of each dab's top
    float followContours = 0.5f;                // chain amount (styles that follow contours)
    float tuneChainLength = 0.5f;               // fixed
    float tuneChainWidth = 0.5f;                // fixed
    float tuneChainStretch = 0.5f;              // fixed
    float tuneChainSpacing = 0.5f;              // fixed
    float tuneChainFusion = 0.65f;              // "Wet Fusion"
    float tuneChainFlowGate = 0.0f;             // fixed
    float tuneDepthFusion = 0.6f;               // "Depth Fusion"
    float tuneChainVariety = 1.0f;              // fixed
    float tuneChainRelief = 1.0f;               // fixed
};

// The keys of MacchiaSettings, their gates, reset values, load defaults and clamps: one table in
// MacchiaSettings.cpp drives save, load and reset.
namespace MacchiaSettingsTable
{
    /** Which feature of the class a key belongs to. */
    struct Gates
    {
        bool wetPaint = false;
        bool followContours = false;
    };

    /** The keys written for the gates, in write order. */
    juce::StringArray keys (Gates gates);

    /** Writes the keys of the gates as floats; the fixed chain keys with their fixed values. */
    void save (const MacchiaSettings& own, SxPropertySet& set, Gates gates);

    /** Reads the keys of the gates that are read back, with their load defaults; a value that is not a
        finite number reads as the default; the foundation density is clamped to 1..3 and the wetness to
        0..1. Without the wet gate the wetness becomes 0. Then the fixed fields and the pinned shadow
        tuning (wet gate) are enforced. */
    void load (MacchiaSettings& own, const SxPropertySet& set, Gates gates);

    /** The reset value of every key, then the pinned values of the gates. */
    void reset (MacchiaSettings& own, Gates gates);

    /** The seven fixed chain values: 0.5, 0.5, 0.5, 0.5, 0, 1, 1. */
    void enforceFixedChain (MacchiaSettings& own);

    /** With the wet gate, shadow softness, relief, occlusion and crown become 1, 1, 0, 0. */
    void enforceShadowTuning (MacchiaSettings& own, Gates gates);

    /** Shadow softness, relief, occlusion and crown become 1, 1, 0, 0 whatever the gates. */
    void pinShadowTuning (MacchiaSettings& own) noexcept;

    /** Writes the four shadow-tuning keys (in place where the set holds them already). */
    void saveShadowTuning (const MacchiaSettings& own, SxPropertySet& set);

    /** The foundation density limited to 1..3 (1 for a value that is not a number). */
    float clampFoundationDensity (float value) noexcept;
}
