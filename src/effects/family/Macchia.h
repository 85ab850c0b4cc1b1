#pragma once

#include "effects/family/MacchiaSettings.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "gpu/dabs/sprites/SpriteSheetList.h"
#include "gpu/dabs/sprites/SpriteTip.h"

#include <memory>

class SpriteRendererMultiColorDualPassSurfaceNormalBrush;
class SpriteSheet;
class SxImageAlphaByte;

/**
    The dab painter "Macchia": Impressionism's automatic dabs laid with a multi-colour atlas whose
    normal atlas gives every dab relief, lit in a relief and shading pass with gloss on the ridges and
    soft cast shadows, and painted wet: new dabs pick up the paint already on the canvas.

    It is the base of the impasto styles, which switch its features through the gates below
    (usesWetPaint ... scaleTipForBrushStyle) and add only their own keys and rows.

    Stored under the class name "Macchia".
*/
class Macchia : public Impressionism
{
public:
    static constexpr const char* className = "Macchia";
    static constexpr const char* displayName = "Macchia";
    /** The ground wash's cells along the longer side (getGroundWashCells). */
    static constexpr int groundWashCells = 60;

    /** Impressionism's constructor (randomised settings), then the own fields' constructor values. */
    Macchia();
    ~Macchia() override;

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** Impressionism's reset (which randomises), then wetness, gloss and shadow 0 and the own reset values. */
    void resetSettings() override;
    /** Foundation 1 and the fixed chain values, Impressionism's draws with this class's ranges and light,
        then gloss and shadow, follow contours and wetness (gates permitting). */
    void randomizeSettings() override;
    /** Impressionism's keys, then the own keys of the gates (MacchiaSettingsTable). */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    /** Stores the value limited to 1..3; called by the painting recipes. */
    void setRandomizedFoundationDensity (float value);

    //==========================================================================================
    // Render (MacchiaRender.cpp).

    /** Under renderLock: the colour source, the automatic dabs of the three passes drawn by the gated
        renderer onto the working canvas with their relief, then the stored strokes. A full-size render
        then lights its canvas in place with the renderer's last finish. */
    void render (RenderContext& context) override;
    /** Uploads the working canvas of the rectangle, lights it in the relief and shading passes (unless a
        full-size render lit it already) and lays the shaded paint over the stack (AFTER FX in between);
        renders first when stale. */
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;
    /** "MultiColor-1" of "Velimora_2_Brushes": dab amount 0.75 and stroke size 0.65 (0.6 for style 2)
        for Brush Styles 0 to 4, the size times getStrokeSizeFactor; null without the tip index. */
    SxRef<SxImageRgbaBytes> loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                            juce::String& indexText, const RenderContext& context, int& heightSoften,
                                            int& normalDampening) override;
    /** With wet paint, stored dabs are picked up one by one; then the base's redraw. */
    void recolorStrokes (const RenderContext& context) override;

    /** The bristle-canvas item of a style: 1..5 as listed, any other "Canvas_AI_6_t". */
    static const char* bristleCanvasName (int style) noexcept;

    //==========================================================================================
    // Inherited hooks.

    /** 3 x f x (18m + 10) x (1.25 - 0.25m). */
    float getScaledStrokeSize (float f) override;
    int getBrushAtlasCount() const override { return 5; }
    float getMultiBrushSizeMax() const override { return 100.0f; }
    /** The base size times the main component's image scale factor. */
    float getManualDabSize() override;
    float getConformStrength() const override { return 0.5f; }
    /** followContours when usesFollowContours, else 0. */
    float getChainStrength() const override;
    ChainParameters getChainParameters() const override;
    float getDepthStrengthFactor() const override { return 0.25f; }
    std::vector<ImpressionismSettingsTable::RandomRange> getRandomRanges() const override;
    /** "wetnessSlider" (wet paint), then the pair "glossSlider" / "shadowSlider" (gloss and shadow). */
    void buildExtraPanel (SxComponent* page) override;
    /** MacchiaPanel: the follow-contours rows for a style that follows contours. */
    std::unique_ptr<VelimoraEffectPanel> createAdjustPage() override;

    //==========================================================================================
    // Own gates and hooks, in slot order.

    virtual bool usesWetPaint() const { return true; }
    virtual bool usesGlossAndShadow() const { return usesWetPaint(); }
    /** The specular exponent: 18 with wet paint, else 10. */
    virtual float getGlossShininess() const { return usesWetPaint() ? 18.0f : 10.0f; }
    /** Shadow softness, relief, occlusion and crown held at 1, 1, 0, 0 on reset, randomise, load, save
        and render: with wet paint, and for the styles that fix them. */
    virtual bool pinsShadowTuning() const { return usesWetPaint(); }
    virtual bool showsShadowTuning() const { return ! pinsShadowTuning(); }
    virtual bool usesFollowContours() const { return false; }
    virtual bool showsChainTuning() const { return false; }
    /** 1 - 0.2 x min(mBrushSize, 1); 1 for a negative size. */
    virtual float getStrokeSizeFactor() const;
    /** randomizedFoundationDensity for fill style Full, else 1. */
    virtual float getFoundationDensity() const;
    /** The normal atlas ("MultiColor-1_n"), or null. */
    virtual SxRef<SxImageRgbaBytes> loadNormalAtlas();
    /** The wet-oil renderer (wet paint), its chain form (follow contours above 0.01) or the dual-pass
        relief renderer, made with the layer's spill, light and relief depth. The sheets pass to it. */
    virtual std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush>
        chooseSpriteRenderer (const SpriteSheetList& sheets, const SxImageAlphaByte* canvasTexture, SpriteSheet* extra,
                              SpriteSheet* normalSheet, float canvasTextureScale);
    /** Both extents x 2 for Brush Styles 0 to 3, x 1.75 for style 4. */
    virtual SpriteTip scaleTipForBrushStyle (const SpriteTip& tip) const;
    /** The scale the last brush sheet's images are brought to for an index read at indexScale: the same
        scale here (the sheet is stored at full size). */
    virtual float getBrushSheetImageScale (float indexScale) const { return indexScale; }
    /** The ground wash laid under the automatic dabs, as cells along the colour source's longer side, so
        that the gaps between dabs read as toned ground, not bare canvas; 0 lays none (a layer that
        paints over another painting). */
    virtual int getGroundWashCells() const { return groundWashCells; }
    /** How hard the renderer cuts the tips' edges (0: as the filtered atlas gives them). */
    virtual float getTipEdgeHardness() const { return 0.0f; }

    //==========================================================================================

    const MacchiaSettings& getMacchiaSettings() const noexcept { return macchia; }
    MacchiaSettings& getMacchiaSettings() noexcept { return macchia; }
    /** The shaded paint of the last composite (null before one). */
    SxImageRgbaBytes* getShadingImage() const noexcept { return shadingImage.get(); }
    /** The relief renderer of the last render (null before one). */
    SpriteRendererMultiColorDualPassSurfaceNormalBrush* getReliefRenderer() const noexcept;

    /** One brush-on position lays at most 400 dabs. */
    int getMaxHandDabs() const override { return 400; }

    /** The canvas normal strength the renderer gets; not stored. */
    float canvasNormalStrength = 1.0f;

protected:
    /** The brush group and atlas names become the entry's (the normal atlas its image + "_n"); its atlas
        image with the index text, or null (index text untouched) when either is missing or empty. */
    SxRef<SxImageRgbaBytes> loadAtlasEntry (const BrushAtlasEntry& entry, juce::String& indexText);

    MacchiaSettingsTable::Gates gates() const { return { usesWetPaint(), usesFollowContours() }; }
    /** Pins the shadow tuning of own when the style pins it (pinsShadowTuning). */
    void enforceShadowTuning (MacchiaSettings& own) const;

    MacchiaSettings macchia;
    SxRef<SxImageRgbaBytes> shadingImage;
    juce::String brushGroupName { "Velimora_2_Brushes" };
    juce::String atlasName { "MultiColor-1" };
    juce::String normalAtlasName { "MultiColor-1_n" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Macchia)
};
