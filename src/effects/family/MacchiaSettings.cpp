/*
 * Drives the stored settings of a Macchia layer from one table, whose rows tie a key to a field, a
 * gate and its default values. Listing keys, saving, loading and resetting all walk that table, so
 * a new setting is mostly a new row. Rows that are not read back hold constants: they are saved
 * with the fixed value and written over the field after a load. Pinned shadow values are applied
 * last, over whatever the table gave.
 */
#include "effects/family/MacchiaSettings.h"

#include "imaging/storage/SxPropertySet.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    using M = MacchiaSettings;

    enum class Gate { always, wetPaint, followContours };

    struct Row
    {
        const char* key;
        // A pointer to a member, so one loop can reach a different float in each row through
        // own.*row.field.
        float M::*field;
        Gate gate;
        float resetValue;
        // Used when a set lacks the key or holds a value that is not finite. It differs from the
        // reset value only for followContours: a reset gives 0.5, while a set without the key
        // loads 0 and so has no chains.
        float loadDefault;
        bool readBack = true;    // false: written with the fixed value, never read
        float fixedValue = 0.0f;
    };

    // Write order.
    const std::vector<Row>& table()
    {
        static const std::vector<Row> rows {
            { "randomizedFoundationDensity", &M::randomizedFoundationDensity, Gate::always,         1.0f,  1.0f },
            { "wetness",                     &M::wetness,                     Gate::wetPaint,       0.0f,  0.0f },
            { "paintGloss",                  &M::paintGloss,                  Gate::always,         0.0f,  0.0f },
            { "castShadowStrength",          &M::castShadowStrength,          Gate::always,         0.0f,  0.0f },
            { "castShadowSoftness",          &M::castShadowSoftness,          Gate::always,         0.5f,  0.5f },
            { "castShadowRelief",            &M::castShadowRelief,            Gate::always,         0.5f,  0.5f },
            { "castShadowAO",                &M::castShadowAO,                Gate::always,         0.5f,  0.5f },
            { "castShadowCrown",             &M::castShadowCrown,             Gate::always,         0.35f, 0.35f },
            { "followContours",              &M::followContours,              Gate::followContours, 0.5f,  0.0f },
            { "tuneChainLength",             &M::tuneChainLength,             Gate::followContours, 0.5f,  0.5f, false, 0.5f },
            { "tuneChainWidth",              &M::tuneChainWidth,              Gate::followContours, 0.5f,  0.5f, false, 0.5f },
            { "tuneChainStretch",            &M::tuneChainStretch,            Gate::followContours, 0.5f,  0.5f, false, 0.5f },
            { "tuneChainSpacing",            &M::tuneChainSpacing,            Gate::followContours, 0.5f,  0.5f, false, 0.5f },
            { "tuneChainFusion",             &M::tuneChainFusion,             Gate::followContours, 0.65f, 0.65f },
            { "tuneChainFlowGate",           &M::tuneChainFlowGate,           Gate::followContours, 0.0f,  0.0f, false, 0.0f },
            { "tuneDepthFusion",             &M::tuneDepthFusion,             Gate::followContours, 0.6f,  0.6f },
            { "tuneChainVariety",            &M::tuneChainVariety,            Gate::followContours, 1.0f,  1.0f, false, 1.0f },
            { "tuneChainRelief",             &M::tuneChainRelief,             Gate::followContours, 1.0f,  1.0f, false, 1.0f },
        };
        return rows;
    }

    bool open (Gate gate, MacchiaSettingsTable::Gates gates) noexcept
    {
        return gate == Gate::always || (gate == Gate::wetPaint && gates.wetPaint)
            || (gate == Gate::followContours && gates.followContours);
    }
}

juce::StringArray MacchiaSettingsTable::keys (Gates gates)
{
    juce::StringArray keys;
    for (const auto& row : table())
        if (open (row.gate, gates))
            keys.add (row.key);
    return keys;
}

void MacchiaSettingsTable::enforceFixedChain (MacchiaSettings& own)
{
    // No gate is asked here, so the fixed fields get their values even in a layer that does not
    // follow contours.
    for (const auto& row : table())
        if (! row.readBack)
            own.*row.field = row.fixedValue;
}

void MacchiaSettingsTable::enforceShadowTuning (MacchiaSettings& own, Gates gates)
{
    if (gates.wetPaint)
        pinShadowTuning (own);
}

void MacchiaSettingsTable::pinShadowTuning (MacchiaSettings& own) noexcept
{
    own.castShadowSoftness = 1.0f;
    own.castShadowRelief = 1.0f;
    own.castShadowAO = 0.0f;
    own.castShadowCrown = 0.0f;
}

void MacchiaSettingsTable::saveShadowTuning (const MacchiaSettings& own, SxPropertySet& set)
{
    set.setFloat ("castShadowSoftness", own.castShadowSoftness);
    set.setFloat ("castShadowRelief", own.castShadowRelief);
    set.setFloat ("castShadowAO", own.castShadowAO);
    set.setFloat ("castShadowCrown", own.castShadowCrown);
}

float MacchiaSettingsTable::clampFoundationDensity (float value) noexcept
{
    // Comparisons with NaN are false, so clamp cannot be relied on to limit it and it is caught
    // first. Otherwise 0.4 becomes 1, 5 becomes 3 and infinity becomes 3.
    return std::isnan (value) ? 1.0f : std::clamp (value, 1.0f, 3.0f);
}

void MacchiaSettingsTable::save (const MacchiaSettings& own, SxPropertySet& set, Gates gates)
{
    for (const auto& row : table())
        if (open (row.gate, gates))
            set.setFloat (row.key, row.readBack ? own.*row.field : row.fixedValue);
}

void MacchiaSettingsTable::load (MacchiaSettings& own, const SxPropertySet& set, Gates gates)
{
    for (const auto& row : table())
    {
        // A skipped row leaves its field as it was: loading without the contour gate does not
        // touch the fusion values. Wetness is the exception, as it is set to 0 below when its gate
        // is closed.
        if (! row.readBack || ! open (row.gate, gates))
            continue;
        const float value = set.getFloatValue (row.key, row.loadDefault);
        own.*row.field = std::isfinite (value) ? value : row.loadDefault;
    }
    own.randomizedFoundationDensity = clampFoundationDensity (own.randomizedFoundationDensity);
    // A stored 1.7 ends as 1 with the gate open.
    own.wetness = gates.wetPaint ? std::clamp (own.wetness, 0.0f, 1.0f) : 0.0f;
    enforceFixedChain (own);
    // Has to follow the loop, which reads the shadow keys under any gate: with wet paint a stored
    // softness of 0.3 is loaded first and then replaced by 1.
    enforceShadowTuning (own, gates);
}

void MacchiaSettingsTable::reset (MacchiaSettings& own, Gates gates)
{
    // Gates are ignored, so no field keeps an old value. The fixed rows need no extra step,
    // because their reset values equal their fixed ones.
    for (const auto& row : table())
        own.*row.field = row.resetValue;
    enforceShadowTuning (own, gates);
}
