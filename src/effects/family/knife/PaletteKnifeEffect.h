#pragma once

#include "effects/family/Macchia.h"

/**
    The layer shown as "Palette Knife": Macchia's dabs laid with knife-shaped tips from the combined knife
    atlas ("PaletteKnife-1" and "Flat-1" halved side by side with their normal atlases, flat tips twice as
    wide), lit with gloss and cast shadows, without wet paint, paint-detail passes or spill. Follow
    Contours is on and limited to 0..0.5; the shadow tuning is the fixed set.

    It is the base of the knife styles, which change the sheet through usesKnifeAtlas, knifeAtlasName
    and knifeStrokeWidthScale. Stored under the class name "PaletteKnifeEffect".
*/
class PaletteKnifeEffect : public Macchia
{
public:
    static constexpr const char* className = "PaletteKnifeEffect";
    static constexpr const char* displayName = "Palette Knife";
    static constexpr float followContoursMaximum = 0.5f;

    /** Macchia's constructor, then bristle strength 0.35, the fixed shadow tuning and Follow Contours
        limited. */
    PaletteKnifeEffect();
    ~PaletteKnifeEffect() override;

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** Macchia's reset, then Follow Contours limited, bristle strength 0.35, gloss 0.3, shadow 0.45 and
        the fixed shadow tuning. */
    void resetSettings() override;
    /** Macchia's draws, Follow Contours halved (0.15..0.45), bristle strength 0.3r + 0.2, spill 0 and
        the fixed shadow tuning. */
    void randomizeSettings() override;
    /** Follow Contours limited, then Macchia's keys. */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** Macchia's keys, then Follow Contours limited and the fixed shadow tuning. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;
    /** Macchia's page with the "Follow Contours" slider's range 0 to 0.5. */
    void getMainUI() override;

    /** The combined knife atlas (its normal atlas kept for loadNormalAtlas), or the single atlas when a
        part of it is unusable or the style does not use it; height soften 0.2, normal dampening 0.4. */
    SxRef<SxImageRgbaBytes> loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                            juce::String& indexText, const RenderContext& context, int& heightSoften,
                                            int& normalDampening) override;
    /** "PaletteKnife-1": amount 1.0, size 0.45, bristle 0.45. */
    std::vector<BrushAtlasEntry> listBrushAtlases() const override;
    int getBrushAtlasCount() const override { return (int) listBrushAtlases().size(); }
    /** The combined normal atlas of the last sheet, handed over once; otherwise Macchia's item. */
    SxRef<SxImageRgbaBytes> loadNormalAtlas() override;
    /** The combined atlas is written for its own scale: its images are not scaled again. */
    float getBrushSheetImageScale (float indexScale) const override { return combinedSheet ? 1.0f : indexScale; }
    /** Knife planes end in a hard edge at every size the atlas is drawn at. */
    float getTipEdgeHardness() const override { return 1.0f; }

    bool usesPaintDetail() const override { return false; }
    float getConformStrength() const override { return 0.0f; }
    float getDepthStrengthFactor() const override { return 1.0f; }
    /** The limited Follow Contours. */
    float getChainStrength() const override { return getFollowContoursAmount(); }

    bool usesWetPaint() const override { return false; }
    bool usesGlossAndShadow() const override { return true; }
    float getGlossShininess() const override { return 8.0f; }
    bool showsShadowTuning() const override { return false; }
    bool usesFollowContours() const override { return true; }

    //==========================================================================================
    // Own hooks, in slot order.

    virtual bool usesKnifeAtlas() const { return true; }
    /** The atlas item of part index of the combined atlas: "PaletteKnife-1" for 0, else "Flat-1". */
    virtual juce::String knifeAtlasName (int index) const;
    /** The stroke-width scale of every tip of part index: 2 for 1, else 1. */
    virtual float knifeStrokeWidthScale (int index) const;

    /** followContours limited to 0..0.5 (0 for a value not above 0 or not a number). */
    float getFollowContoursAmount() const noexcept;

    static constexpr const char* brushGroup = "Velimora_2_Brushes";

protected:
    /** The first listed atlas at its own size with its own index (Macchia's normal atlas becomes its
        "_n"); null when there is none or its image or index is missing. */
    SxRef<SxImageRgbaBytes> loadSingleAtlas (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                             juce::String& indexText, int& heightSoften, int& normalDampening);
    /** Follow Contours limited and the fixed shadow tuning, where every change lands. */
    void enforceKnifeValues() noexcept;

private:
    SxRef<SxImageRgbaBytes> knifeNormalAtlas;
    juce::String singleAtlasGroup, singleAtlasName;
    bool combinedSheet = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaletteKnifeEffect)
};
