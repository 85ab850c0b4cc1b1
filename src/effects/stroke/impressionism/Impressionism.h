#pragma once

#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/ChainParameters.h"
#include "effects/stroke/impressionism/ImpressionismSettings.h"
#include "imaging/fields/PhotoFields.h"

#include <limits>

/**
    The impressionist brush-stroke layer: a VelimoraEffect that paints the photo with its own brush
    list, adds an underpainting, a paint-detail pass and an extra-detail pass inside traced detail
    contours, and feeds a grey relief from a pass of coarse depth dabs. Its dab layout follows
    "mVariation" (not "seed").

    It is the base of the wet-paint effects: they change it only through the hooks below (chain mode,
    opacity from the mask, colour jitter, size factors, ...), whose defaults are Impressionism's own.

    Stored under the class name "Impressionism".
*/
class Impressionism : public VelimoraEffect
{
public:
    static constexpr const char* className = "Impressionism";
    static constexpr const char* displayName = "Impressionism";

    /** Size factors of the generated dabs; the generators read k0 (x extent) and k1 (y extent). */
    struct DabSizeFactors
    {
        float k0 = 1.0f, k1 = 1.0f, k2 = 1.0f, k3 = 0.0f, k4 = 0.0f, k5 = 0.0f;
    };

    /** The base layer, then: depends on the layers below, a fresh shading, resetSettings. */
    Impressionism();
    ~Impressionism() override;

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** Opacity 1 and the reset table, then randomizeSettings. */
    void resetSettings() override;
    /** The random table from the random source, then one selected default light. */
    void randomizeSettings() override;
    /** The base keys (with "spill" 0 when the conform strength is 0), then "paintDetail",
        "extraPaintDetail", "bristleCanvasStyle". */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** The own keys (default 0), the base keys, then spill 0 when the conform strength is 0. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    /** Both detail values drawn in [lo, hi] (lo clamped to 0..1, hi to lo..1), two draws; nothing
        unless usesPaintDetail. Called by the painting recipes. */
    void randomizePaintDetail (float lo, float hi);

    //==========================================================================================
    // Base hooks.

    /** The colour source, detail mask and five dab passes drawn by the two-colour renderer over the
        bristle canvas, then the stroke lists, then a separate grey relief of depth dabs turned into the
        shade map; all under renderLock. Same settings give the same painting; "seed" changes only the
        fade sheet and the renderers' draws, not the dab layout. */
    void render (RenderContext& context) override;
    /** The stack with the painting laid over it and shaded by the relief inside the context's
        rectangle (the whole image after a render); the painted image is dropped after a full-resolution
        composite. */
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;
    /** A sheet of "Brush_Fades" (red, alpha) with "Brush_Fades_3" in green; none when either is empty. */
    void loadFadeTextures (SpriteSheet*& sheet) override;

    /** f x (18m + 10) x (1.25 - 0.25m), m = mBrushSize. */
    float getScaledStrokeSize (float f) override;
    /** The base's blend with a clamped to 0..1, then two draws pull the detail values toward
        [0.7, 1) and [0.65, 1) by a. */
    void blendStrokeSize (float a, float target, float weight) override;
    /** The base's sheet with sizeFactor x 1.2; both integer outputs 0. */
    SxRef<SxImageRgbaBytes> loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                            juce::String& indexText, const RenderContext& context, int& extra1,
                                            int& extra2) override;
    /** Eight atlases of "Brushes_02". */
    std::vector<BrushAtlasEntry> listBrushAtlases() const override;
    /** The main (and paint-detail) pass: sizeFactor is the size scale, densityFactor the density,
        bristleFactor the canvas-texture strength of every dab. */
    void generateStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* colorSource, SpriteSheet* sheet,
                          const RenderContext& context, float sizeFactor, float densityFactor,
                          float bristleFactor) override;

    //==========================================================================================
    // Hand painting with the brush tools (the base's tool protocol and stroke lists).

    /** One dab position of a tool stroke. Brush-off lays the base's round erasing dab; brush-on scatters
        dabs of the layer's brush sheet around the point, as many as the brush's area holds, turned by
        the field cell under them at the painted image's scale; left pending for regionChanged. Mask
        mode as the base. Under renderLock with the shared context acquired. */
    void paintDab (const SxVertex& centre, SxBrush* brush, bool erase) override;
    /** The dabs of the tool stroke in progress (owned by the layer until the stroke ends). */
    const std::vector<Sprite*>& getHandStrokeDabs() const noexcept { return currentStroke.list.dabs; }

    //==========================================================================================
    // Own hooks, in slot order.

    /** ImpressionismPanel. */
    std::unique_ptr<VelimoraEffectPanel> createAdjustPage() override;

    virtual bool usesPaintDetail() const { return true; }
    /** Called by the Adjust page after the bristle sliders; nothing here. */
    virtual void buildExtraPanel (SxComponent* page);
    /** The relief pass's sheet: "Velimo_2_Brush_1" of "Velimora_2_Brush_1" with its index; factors 3
        and 0.75 (the third is left alone); null when the index is missing. */
    virtual SxRef<SxImageRgbaBytes> loadDepthBrushSheet (float& factor1, float& factor2, float& factor3,
                                                         juce::String& indexText);
    /** The mask the main pass reads: buildFillMask here. */
    virtual SxRef<SxImageAlphaByte> buildGenerationMask (const RenderContext& context);
    /** A field to follow instead of the photo's orientation field; none here. */
    virtual SharedFloatGrid getMaskOrientationField (const SxImageAlphaByte& mask, const RenderContext& context);
    /** 1 for a mask byte of 200 or more, else 0. */
    virtual float dabOpacityFromMask (uint8_t maskByte);
    /** round(mVariation x 1000), halves away from zero. */
    virtual int strokeSeed();
    /** Larger dabs drawn first, laid on the painted image at the context's scale. */
    virtual void generateUnderpaintingStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* colorSource, SpriteSheet* sheet,
                                               const RenderContext& context, float sizeScale, float density, float strength);
    /** Small dabs where the fill mask and the detail mask agree. */
    virtual void generateExtraDetailStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* colorSource, SpriteSheet* sheet,
                                             const RenderContext& context, float sizeScale, float density, float strength);
    /** Coarse dabs of the relief, everywhere, with random opacity; no colour jitter. */
    virtual void generateDepthStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* colorSource, SpriteSheet* sheet,
                                       const RenderContext& context, float sizeScale, float density, float strength);
    /** Hue by (r1 - 0.5) x shift x 0.5 and saturation by (r2 - 0.35) x shift x 0.5, shift =
        strokeColorShift, two draws of the shared image generator; t and flag unused here. */
    virtual void jitterDabColor (PackedColor& colour, float t, int flag);
    virtual DabSizeFactors getDabSizeFactors() const { return {}; }
    virtual float getConformStrength() const { return 0.0f; }
    /** Above 0.01 (with an orientation field) the main pass lays chains; 0 here. */
    virtual float getChainStrength() const { return 0.0f; }
    virtual ChainParameters getChainParameters() const { return {}; }
    /** Rebuilds the extra-detail mask at the layer's image size. */
    virtual void buildDetailMask (const RenderContext& context);
    virtual float getDepthStrengthFactor() const { return 1.5f; }
    /** Rebuilds the colour source of a render. */
    virtual void buildColorSource (const RenderContext& context);
    /** The most brush-on dabs one tool position lays; no limit here. */
    virtual int getMaxHandDabs() const { return std::numeric_limits<int>::max(); }
    /** Random ranges of randomizeSettings that differ from the table's; none here. */
    virtual std::vector<ImpressionismSettingsTable::RandomRange> getRandomRanges() const { return {}; }

    //==========================================================================================

    const ImpressionismSettings& getOwnSettings() const noexcept { return own; }
    ImpressionismSettings& getOwnSettings() noexcept { return own; }
    /** The extra-detail mask of the last render (null before). */
    SxRef<SxImageAlphaByte>& getDetailMask() noexcept { return detailMask; }

    /** The relief shade map of the last render (127 where flat; null before). */
    SxImageAlphaByte* getDepthShadeMap() const noexcept { return depthShadeMap.get(); }

    /** round(v x 1000), halves away from zero; 0 for a value that is not finite. */
    static int seedFromVariation (float v) noexcept;
    /** The "Canvas" item of a bristle texture style 0..5; nullptr for any other (no canvas texture). */
    static const char* canvasTextureName (int style) noexcept;

    /** Each dab takes its tip index clamped to the sheet's tips and that tip's corners (dabs laid out with
        another sheet); nothing for a sheet without tips. */
    static void bindToSheet (const std::vector<Sprite*>& dabs, const SpriteSheet& sheet);

    /** The first light's stored direction (turns, fraction), the default light's without lights. */
    struct LightDirection
    {
        float azimuth = 0.0f, elevation = 0.0f;
    };
    LightDirection getFirstLightDirection() const;

protected:
    /** The first step of a composite: renders when stale (the rectangle becomes the whole image), then
        copies the stack into the render image within the context's rectangle (widened to whole pixels
        when asked) clipped to it. False, with nothing copied, when there is no render image of the
        stack's size. */
    bool beginComposite (RenderContext& context, SxBox& box, bool wholePixels);
    /** The last step: the recipe blend (0 < specialRecipeBlend < 1) or the stack behind at the layer's
        opacity, then the clip to the mask. */
    void endComposite (const RenderContext& local, const SxBox& box);

    /** Hand dabs draw with relief depth getDepthStrengthFactor x bristleDepth x 12 and spill
        getConformStrength x spill (erasing dabs: spill 0). */
    void prepareHandDabRenderer (SpriteRenderer2ColorBrush& renderer, bool erasing) override;

    /** The render's relief: depth dabs laid with the main sheet, drawn grey with the depth sheet, then
        embossed into the shade map. */
    void buildDepthShade (const RenderContext& context, SpriteSheet* mainSheet, float strength, const LightDirection& light);

    /** Clears the painting and starts the renderer's first draw from it. Where dabs will lie over it
        (hasDabs) and cells > 0, the ground wash of that many cells goes down first, so the gaps the dabs
        leave read as toned ground, not as bare canvas. False when the painting is empty. */
    bool startPaintingOnGroundWash (const RenderContext& context, bool hasDabs, int cells);

    /** After a full-size composite: the renderer and sheets (under the render lock, the shared context
        current), the colour source and the fill and detail masks go; the next composite renders again. */
    void releaseRenderState();

    ImpressionismSettings own;
    SxRef<SxImageAlphaByte> detailMask;
    SxRef<SxImageAlphaByte> depthShadeMap;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Impressionism)
};
