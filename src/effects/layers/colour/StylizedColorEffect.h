#pragma once

#include "effects/layers/stylized/StylizedRenderer.h"
#include "layers/base/SubLayer.h"
#include "layers/masks/MaskList.h"
#include "layers/masks/SelectMaskRecipe.h"
#include "layers/masks/SelectiveMaskDelegate.h"

#include <juce_core/juce_core.h>

#include <functional>

#include <string>
#include <vector>

class SxImageAlphaByte;
class StylizedColorPage;

/**
    "Stylized Color": the photo repainted in flat colour regions with a small palette (the flat-colour
    renderer), over the whole image or inside a selective mask kept in unit-square coordinates. Stored
    under the type name "StylizedColorV4"; its FX form is StylizedColorSubLayer.

    Renders run on any thread while the panel changes settings on the message thread: the settings and
    the render caches are guarded by the layer's own recursive lock (never the render lock), and a
    render works on a snapshot of the settings taken under it.
*/
class StylizedColorEffect : public SubLayer,
                            public SelectiveMaskDelegate
{
public:
    static constexpr const char* className = "StylizedColorEffect";
    static constexpr const char* displayName = "Stylized Color";
    static constexpr const char* typeName = "StylizedColorV4";
    static constexpr int settingsVersion = 9;
    static constexpr int largestPalette = StylizedRenderer::customPaletteLimit;
    static constexpr const char* renderFailedText = "Unable to stylize this image. Source shown.";
    static constexpr const char* customPaletteText = "Custom Color Palette";

    StylizedColorEffect();
    ~StylizedColorEffect() override;

    juce::String getClassName() const override { return className; }
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override { return displayName; }
    juce::String getTypeName() const override { return typeName; }

    void resetSettings() override;
    /** Another colour choice of the eight (never the current one), the variation seed stepped, a new
        palette for "Artistic Palette". Fill style, strength, colour count, mask and opacity stay. */
    void randomizeSettings() override;

    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** Migrates first-generation sets and versions 1 and 2; clamps every value. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    void documentImageChanged (SxImageRgbaBytes* image, bool flag) override;
    void releaseCaches() override;
    void enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;
    void leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;
    void panelsClosed() override;

    bool acceptsBeforeFx() const override { return true; }
    bool usesAlternateTabLayout() const override { return true; }
    int getTabCount() const override { return 1; }

    //==========================================================================================
    // Seeds and palettes (message thread).

    /** s <- (s * 1664525 + 1013904223), low 31 bits. */
    static int32_t stepSeed (int32_t seed) noexcept;
    /** variationSeed stepped; redrawn (>= 2) when "Artistic Palette" would get seed 1. */
    void advanceVariationSeed();
    /** Unless keepPalette: paletteSeed stepped and a harmonic palette made from it (at most 20 colours
        for the custom palette, 12 otherwise); the mode becomes 2. */
    void generateNewPalette();
    /** "Randomize Colors": new variation (and palette in mode 2), or a switch to a variation mode. */
    void varyColors();
    /** "Artistic Palette" (mode 2, not custom) with variation seed 1: the seed redrawn as 2 + a uniform
        draw of 0..2^31-3 from the system generator. */
    void redrawArtisticSeed();
    bool isArtisticPalette() const noexcept { return colorMode == 2 && ! customPalette; }

    static const std::vector<PackedColor>& defaultPalette();
    /** The palette, or the default one when it would be empty; at most 27 opaque colours. */
    void setPalette (const std::vector<PackedColor>& colours);

    //==========================================================================================
    // The selective mask.

    /** Automatic masks: bands normalised from width x height, the first as the subject mask, fill
        style "Selective Mask". Nothing without a positive size. */
    void setMaskList (const MaskList& list, int width, int height);
    void selectiveMaskChanged (const SelectMaskData& mask) override;
    void selectMaskRecipeChanged (const SelectMaskRecipe& recipe) override;
    void maskEditingEnded() override;
    void controlChanged (juce::Component* source) override;
    /** The mask as the wizard must show it, at documentSize: with invertSubject every curve's sign
        toggled behind a positive frame larger than the image, strokes dropped, the recipe's Invert
        toggled (modes 1, or 2 with one band and no intersect) or the recipe reset. */
    void invertedMaskForWizard (SelectMaskData& mask, SelectMaskRecipe& recipe) const;
    /** Opens the selective-mask wizard on the mask as the layer uses it (when the application has one). */
    void openMaskWizard();

    //==========================================================================================
    // Rendering (any thread).

    /** The fill of "Selective Mask" at width x height (none for "Full"): the mask curves (fewer than two
        bands) or the bands' density, inverted with invertSubject; all 0 without a mask. */
    SxRef<SxImageAlphaByte> buildFillMask (int width, int height) const;
    /** The renderer's settings from the layer's, taken under the lock. */
    StylizedRenderer::Settings rendererSettings (bool maskScalesStrength) const;
    void stylize (const RenderContext& context, const SxImageRgbaBytes* source, int width, int height, bool applyMask);
    void render (RenderContext& context) override;
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;
    SxImageRgbaBytes* getSourceImage (const RenderContext& context) override;

    /** Releases the stylized and fill images and the status; with dropAnalysis also the renderer's
        cached result. Marks the layer for rendering. */
    void invalidateStylizeCaches (bool dropAnalysis);

    juce::String getStatusText() const;
    SxRef<SxImageRgbaBytes> getStylizedImage() const;
    SxRef<SxImageAlphaByte> getFillMaskImage() const;
    /** The renderer's result kept for reuse (its image released), and the stamp it belongs to. */
    StylizedRenderer::Result getCachedResult() const;
    int32_t getCachedSourceStamp() const;

    /** Tests force the renderer's outcome: called after the renderer with its result. */
    std::function<void (StylizedRenderer::Result&)> resultHook;

    //==========================================================================================
    // Panel (message thread; StylizedColorPanel.cpp).

    void getMainUI() override;
    void refreshControls() override;
    /** Writes the palette into the shared colour history (27 entries, padded with 0). */
    void syncPaletteToHistory();
    void updateStatusLabel();
    /** The status line's text: "Choose a selective mask", the render's status, or where the effect applies. */
    juce::String statusLabelText() const;
    /** The palette picker's reset action. */
    void newPaletteAction();
    /** The palette picker changed: the palette from the shared history's opaque entries, mode 2. */
    void takePaletteFromHistory();
    StylizedColorPage* getAdjustPage() const noexcept { return adjustPage.get(); }

    /** The guard of the settings and the render caches. */
    juce::CriticalSection& getLock() const noexcept { return lock; }

    // Settings (change them under getLock()).
    int32_t fillStyle = 0;
    int32_t variationSeed = 1;
    bool simplificationEnabled = false;
    float simplification = 0.5f;
    float detailProtection = 0.7f;
    float colorCount = 32.0f;
    std::vector<PackedColor> palette;
    float strength = 1.0f;
    bool keepPalette = false;
    bool customPalette = false;
    int32_t colorMode = 0;
    int32_t paletteSeed = 1;
    SelectMaskData subjectMask;
    MaskList maskBands;
    SelectMaskRecipe maskRecipe;
    bool hasSubjectMask = false;
    bool invertSubject = false;

    // Working state, not saved.
    SxVertex documentSize { 1.0f, 1.0f };
    PackedColor pickerColor = 0;

private:
    void loadCurrentSettings (const SxPropertySet& set, const SaveOptions& options);
    void forgetPanel();

    mutable juce::CriticalSection lock;
    SxRef<SxImageRgbaBytes> stylizedImage;
    SxRef<SxImageAlphaByte> fillMaskImage;
    juce::String statusText;
    StylizedRenderer::Result cachedResult;
    int32_t cachedSourceStamp = 0;
    std::unique_ptr<StylizedColorPage> adjustPage;

    JUCE_DECLARE_NON_COPYABLE (StylizedColorEffect)
};

/** The FX form: stylizes its parent's source copy in place (BEFORE stage). */
class StylizedColorSubLayer : public StylizedColorEffect
{
public:
    static constexpr const char* className = "StylizedColorSubLayer";

    juce::String getClassName() const override { return className; }
    std::unique_ptr<Layer> createInstance() const override;
    bool acceptsBeforeFx() const override { return false; }
    FxStage getFxStage() const override { return FxStage::before; }
    void applyAsBeforeFx (const RenderContext& context, SxImageRgbaBytes& image) override;
};

/** Maps an A, R, G, B image onto a palette in place, blended by strength (0..1; not positive or not
    finite does nothing): six or more usable (alpha not 0, first 27) colours by nearest L*a*b* colour,
    fewer by hue family against the five default colours. Alpha unchanged, pixels of alpha 0 untouched. */
void applyCustomPalette (SxImageRgbaBytes& image, const std::vector<PackedColor>& palette, float strength);
