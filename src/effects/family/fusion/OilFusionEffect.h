#pragma once

#include "effects/family/knife/PaletteKnifeEffect.h"

/**
    The layer shown as "Oil Fusion": palette knife strokes fused like wet oil. It always paints with the
    wet-oil renderer and gives it the colour source's orientation field (paint pulled across neighbouring
    strokes along the flow, "Blend Across"), a stripe image of noise smeared along that flow, a gating
    image from the photo's structure fields, and the field drag that melts the ridges between strokes
    ("Relief Fusion").

    It is the base of Macchia Fusion, which changes the pattern boosts and the Stroke Mix binding.
    Stored under the class name "OilFusionEffect".
*/
class OilFusionEffect : public PaletteKnifeEffect
{
public:
    static constexpr const char* className = "OilFusionEffect";
    static constexpr const char* displayName = "Oil Fusion";
    static constexpr float amountFactor = 1.118034f;
    static constexpr float crossBleedScale = 0.3f;
    static constexpr float bleedInverseSigma = 20.0f / 7.0f;
    static constexpr float streakShape = 0.2f;

    /** The palette knife's constructor, then Blend Across 0.55, Relief Fusion 0.35 and the fixed chain. */
    OilFusionEffect();

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** The palette knife's reset, then Blend Across 0.55, Relief Fusion 0.35, Follow Contours 0.325 and
        gloss 0.4. */
    void resetSettings() override;
    /** The palette knife's draws, then Blend Across 0.35..0.85, Relief Fusion 0.2..0.6 and Follow
        Contours 0.25..0.475. */
    void randomizeSettings() override;
    /** The palette knife's keys, then "blendAcross", "reliefFusion" and six constant keys written 0. */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** "blendAcross" and "reliefFusion" (0.55 and 0.35 when absent), then the palette knife's keys. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;
    /** The palette knife's page with the Stroke Mix segment (when bound) and the Blend Across / Relief
        Fusion pair. */
    std::unique_ptr<VelimoraEffectPanel> createAdjustPage() override;

    /** The palette knife's sheet with the dab amount factor times 1.118034. */
    SxRef<SxImageRgbaBytes> loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                            juce::String& indexText, const RenderContext& context, int& heightSoften,
                                            int& normalDampening) override;
    /** Stored dabs are picked up one by one; then Macchia's redraw. */
    void recolorStrokes (const RenderContext& context) override;
    /** Macchia's, with element 11 the Follow Contours amount (at most 1). */
    ChainParameters getChainParameters() const override;
    float getGlossShininess() const override { return 14.0f; }
    bool showsChainTuning() const override { return false; }
    /** Macchia's wash: wet oil fused along the flow covers its ground. */
    int getGroundWashCells() const override { return groundWashCells; }
    /** The wet-oil renderer with the brush pattern, its boosts, the chain form when following contours,
        and the fusion images and amounts when Blend Across or Relief Fusion is above 0.01. */
    std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush>
        chooseSpriteRenderer (const SpriteSheetList& sheets, const SxImageAlphaByte* canvasTexture, SpriteSheet* extra,
                              SpriteSheet* normalSheet, float canvasTextureScale) override;

    //==========================================================================================
    // Own hooks, in slot order.

    virtual float getPatternParticipationBoost() const { return 0.0f; }
    virtual float getPatternReachBoost() const { return 0.0f; }
    virtual float getPatternOverlapRelaxation() const { return 0.0f; }
    /** The int setting the "Stroke Mix" segment is bound to; none here. */
    virtual int* getStrokeMixBinding() { return nullptr; }

    /** 0.3 x min(blendAcross, 1), 0 when blendAcross is not above 0. */
    float getCrossBleedAmount() const noexcept;

    float blendAcross = 0.55f;
    float reliefFusion = 0.35f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OilFusionEffect)
};
