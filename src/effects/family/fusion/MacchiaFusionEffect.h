#pragma once

#include "effects/family/fusion/OilFusionEffect.h"

/**
    The layer shown as "Macchia Fusion": Macchia's multi-colour dabs through the oil fusion renderer with
    stronger brush-pattern boosts; "Stroke Mix" mixes palette knife tips into the same sheet ("Macchia +
    Knife", the combined "MultiColor-1" + "PaletteKnife-1" sheet) or leaves "MultiColor-1" alone. Its
    Brush Style is always 0.

    Stored under the class name "MacchiaFusionEffect".
*/
class MacchiaFusionEffect : public OilFusionEffect
{
public:
    static constexpr const char* className = "MacchiaFusionEffect";
    static constexpr const char* displayName = "Macchia Fusion";

    /** Oil fusion's constructor, then mixKnifeStrokes 1 and brushStyle 0. */
    MacchiaFusionEffect();

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** Oil fusion's reset, then brushStyle 0 and mixKnifeStrokes 1. */
    void resetSettings() override;
    /** Oil fusion's draws, then brushStyle 0; mixKnifeStrokes keeps its value. */
    void randomizeSettings() override;
    /** brushStyle 0, oil fusion's keys, then "mixKnifeStrokes" as 0 or 1. */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** Oil fusion's keys, brushStyle 0, mixKnifeStrokes 1 when the key holds a non-zero int, else 0. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    /** "MultiColor-1": amount 0.7866066, size 0.375, bristle 1.0. */
    std::vector<BrushAtlasEntry> listBrushAtlases() const override;
    /** Macchia's, with element 11 1.0 and element 12 the Follow Contours amount. */
    ChainParameters getChainParameters() const override;
    /** Both extents doubled whatever brushStyle holds. */
    SpriteTip scaleTipForBrushStyle (const SpriteTip& tip) const override;

    bool usesKnifeAtlas() const override { return mixKnifeStrokes != 0; }
    juce::String knifeAtlasName (int index) const override { return index == 0 ? "MultiColor-1" : "PaletteKnife-1"; }
    float knifeStrokeWidthScale (int) const override { return 1.0f; }

    float getPatternParticipationBoost() const override { return 0.7f; }
    float getPatternReachBoost() const override { return 0.85f; }
    float getPatternOverlapRelaxation() const override { return 0.35f; }
    int* getStrokeMixBinding() override { return &mixKnifeStrokes; }

    /** 1: "MultiColor-1" and "PaletteKnife-1" in one sheet; 0: "MultiColor-1" alone. */
    int mixKnifeStrokes = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacchiaFusionEffect)
};
