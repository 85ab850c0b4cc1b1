#pragma once

#include "effects/stroke/VelimoraEffect.h"

/**
    The layer shown as "Glaze": no coloured strokes of its own. It lays a grid of brush dabs over the
    photo along its orientation field, draws them as a grey relief, lights that into a shade map
    (glazeMap, 127 = no change) and lightens or darkens the image below by it, inside its paint mask and
    at its opacity: a translucent film of brush relief over the painting.

    The paint mask is the base's mask mode: the fill style (Fill, Clear, Selective Mask) and the strokes
    of the mask brushes. "Glaze Style" chooses one of five stroke looks and is stored as "glazeStyle".

    Stored under the class name "GlazeEffect"; its FX form is GlazeSubLayer ("Glaze FX").
*/
class GlazeEffect : public VelimoraEffect
{
public:
    static constexpr const char* className = "GlazeEffect";
    static constexpr const char* displayName = "Glaze";
    static constexpr int styleCount = 5;

    /** The base's construction, then the opacity slider shown, the glaze's reset values and a
        randomisation as every brush-stroke layer's. */
    GlazeEffect();
    ~GlazeEffect() override;

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** The glaze's reset values (not the base's reset) and style "1", then randomizeSettings. */
    void resetSettings() override;
    /** The base's randomisation; the style is kept. */
    void randomizeSettings() override;
    /** The base's keys, then "glazeStyle". */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** The base's keys, then "glazeStyle" (0 when absent or not a number, clamped to 0..4). */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    /** The base's tools, then "Mask:" with "Fill" and "Invert" around each brush's "Clear", and the
        tool list ordered brush on, brush off, light. */
    SxComponent* createToolPanel() override;
    /** The mask buttons as the glaze wants them (see the .cpp), everything else the base's. */
    void controlChanged (juce::Component* source) override;
    std::unique_ptr<VelimoraEffectPanel> createAdjustPage() override;
    /** Selective Mask fill style, then the base's handling of a copy of the mask. */
    void selectiveMaskChanged (const SelectMaskData& mask) override;

    bool acceptsBeforeFx() const override { return false; }
    bool acceptsAfterFx() const override { return false; }
    bool usesDetailEllipses() const override { return false; }
    bool usesPointMasks() const override { return true; }
    bool usesArtisticOverlay() const override { return true; }
    bool showsConformToMask() const override { return false; }

    /** The dab grid, its grey relief and the shaded glaze map, under renderLock. */
    void render (RenderContext& context) override;
    /** The image below glazed inside the context's rectangle; renders first when stale. */
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;

    /** The atlas of the glaze style with its amount and size factors and index text; null (the index
        text kept) when the index is missing. */
    SxRef<SxImageRgbaBytes> loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                            juce::String& indexText, const RenderContext& context, int& extra1,
                                            int& extra2) override;
    /** The glaze dab grid (GlazeDabGrid), then a shuffle. */
    void generateStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                          const RenderContext& context, float sizeFactor, float amount, float bristle) override;

    /** A fitted dab size (x width) with style "4" three times and "5" 0.75 times as wide. */
    SxVertex adjustStrokeParameters (const SxVertex& fitted) const;
    /** The stroke source: the source with BEFORE FX, saturated twice, overlaid, times the photo's alpha,
        box-reduced to the working bounds (not in thumbnails). */
    void prepareGlazeSource (const RenderContext& context);

    /** The "Glaze Style" segment's index, 0..4. */
    int glazeStyle = 0;
    /** The shaded relief of the last render (nullptr before one). */
    SxImageAlphaByte* getGlazeMap() const noexcept { return glazeMap.get(); }

private:
    void writeResetValues();
    bool isMaskButton (const juce::String& name, const char* stem) const;

    SxRef<SxImageAlphaByte> glazeMap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlazeEffect)
};
