#pragma once

#include "effects/family/knife/PaletteKnifeEffect.h"

/**
    The layer shown as "Flat Impasto": a palette knife layer that paints only with the flat brush atlas
    "Flat-1" at its stored size and with its own tip index, every dab stretched to twice its length.
    Settings, keys, panel and renderer choice are the palette knife's.

    Stored under the class name "FlatImpastoEffect".
*/
class FlatImpastoEffect : public PaletteKnifeEffect
{
public:
    static constexpr const char* className = "FlatImpastoEffect";
    static constexpr const char* displayName = "Flat Impasto";

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** The palette knife's reset, then gloss 0.35 and shadow 0.3. */
    void resetSettings() override;
    /** "Flat-1": amount 1.0, size 0.54, bristle 0.45. */
    std::vector<BrushAtlasEntry> listBrushAtlases() const override;
    /** The first extent doubled: 2, 1, 1, 0. */
    DabSizeFactors getDabSizeFactors() const override { return { 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f }; }
    bool usesKnifeAtlas() const override { return false; }
};
