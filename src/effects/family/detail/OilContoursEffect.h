#pragma once

#include "effects/family/detail/OilDetailEffect.h"
#include "effects/layers/masked/Tratto.h"

#include <memory>

/**
    The layer shown as "Oil Contours": Oil Detail's small oil strokes laid only along the photo's
    contours. A private contour layer (TrattoMask, never in a stack) builds a tensor edge mask of the
    photo; resampled to the output size it is the fill mask, whose bytes give every automatic dab its
    opacity (byte / 255), and whose structure tensors turn the dabs along the contours. The dabs take
    their colours from an opaque copy of the photo at the output size.

    The edge mask is kept between renders and built again only when the photo or the contour settings
    change (getEdgeMaskBuildCount). "Vary Brush Strokes" raises strokeVariationSeed, which is added to
    the stroke seed, so only the marks change.

    A set without "mBrushSize" is an older contour-layer set: it loads with Oil Detail's keys filled in,
    detail size 0.12, bristle depth 0.18, variation 0.5 and its "contourSeed" as the seed.

    Stored under the class name "OilContoursEffect".
*/
class OilContoursEffect : public OilDetailEffect
{
public:
    static constexpr const char* className = "OilContoursEffect";
    static constexpr const char* displayName = "Oil Contours";
    static constexpr int variationSeedLimit = 1000000;   // strokeVariationSeed stays below it
    static constexpr int rendererVersion = 3;            // "oilContourRendererVersion", written only
    static constexpr int legacyContourSeed = 104729;     // the seed of an older set without "contourSeed"

    /** The contour layer behind the fill mask: a Tratto that reads the context's plain photo. */
    class TrattoMask : public Tratto
    {
    public:
        TrattoMask();
        ~TrattoMask() override;
        SxImageRgbaBytes* getEdgeSourceImage (const RenderContext& context) override;
    };

    /** Oil Detail's constructor, then the contour defaults and the pins (Selective Mask, no clip). */
    OilContoursEffect();
    ~OilContoursEffect() override;

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** Oil Detail's reset with the size from 0.02, then contour detail and width 0.65 and seed 0. */
    void resetSettings() override;
    /** Oil Detail's draws, then contour detail 0.45..0.85 and width 0.35..0.8; the seed stays. */
    void randomizeSettings() override;
    /** The pinned Oil Fusion keys, then "oilContourRendererVersion" 3, "contourDetail", "contourWidth"
        and "strokeVariationSeed". */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** The own keys clamped (the contour values fall back to "smoothing" and "outlineSize"), an older
        contour-layer set completed, then the inherited keys and the pins. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;
    /** "varyBrushStrokesButton" raises the seed with one undo step and a re-render; any other control
        as the fine-detail layers. */
    void controlChanged (juce::Component* source) override;
    /** The inherited caches, then the contour layer, the orientation field and the opaque source. */
    void releaseCaches() override;

    //==========================================================================================
    // Engine (the rendering thread).

    /** The photo at the output size with every alpha 255; none without a photo in the context. Kept
        while the size stays, until a render's colour source is made from it. */
    SxImageRgbaBytes* getSourceImage (const RenderContext& context) override;
    /** The inherited colour source, made from the opaque source, which then goes. */
    void buildColorSource (const RenderContext& context) override;
    /** The contour edge mask resampled bilinearly to the output size (all 0 without an edge mask). */
    SxRef<SxImageAlphaByte> buildFillMask (const RenderContext& context) override;
    /** The stroke directions from the mask's structure tensors, so strokes lie along the contours. */
    SharedFloatGrid getMaskOrientationField (const SxImageAlphaByte& mask, const RenderContext& context) override;
    /** byte / 255: the dabs fade with the contour mask. */
    float dabOpacityFromMask (uint8_t maskByte) override;
    /** The variation's seed plus strokeVariationSeed. */
    int strokeSeed() override;

    //==========================================================================================
    // Fine-detail hooks.

    bool showsFillStyle() const override { return false; }
    bool showsBristleDepth() const override { return false; }
    /** The "Vary Brush Strokes" button. */
    void addControlsAfterDetail (SxMainTabComponent& page) override;
    /** The "Contour Detail" and "Contour Width" sliders. */
    void addControlsBeforeDetail (SxMainTabComponent& page) override;
    float getMinDetailSize() const override { return 0.02f; }
    /** (1 + 0.25 min(t, 1)) x 0.15 x (1.18 - 0.08 min(t, 1)) over the detail range; 0.177 below it. */
    float getDetailSizeFactor() const override;
    float getDetailAmountFactor() const override { return 1.2f; }
    /** Oil Detail's pins, then the Selective Mask fill style without clipping. */
    void enforceDetailSettings() override;

    /** How many edge masks the contour layers of this layer have built. */
    int getEdgeMaskBuildCount() const noexcept { return edgeMaskBuilds; }
    /** The contour layer while it exists (tests). */
    const TrattoMask* getContourMask() const noexcept { return contourMask.get(); }

    float contourDetail = 0.65f;
    float contourWidth = 0.65f;
    int strokeVariationSeed = 0;

private:
    std::unique_ptr<TrattoMask> contourMask;
    SxRef<SxImageRgbaBytes> opaqueSource;
    int edgeMaskBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OilContoursEffect)
};
