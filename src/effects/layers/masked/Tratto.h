#pragma once

#include "effects/layers/masked/MaskedPhotoLayer.h"
#include "layers/masks/SelectMaskData.h"
#include "layers/masks/SelectiveMaskDelegate.h"

class RandomFloatSource;
class TrattoPanel;

/**
    The "Tratto" layer: ink lines in one stroke colour along the photo's edges, drawn over the stack
    wherever the edge mask and the layer's mask allow. Seven edge filters (edge type 0..6) make the
    edge mask, which is cached on the photo's stamp and the settings its type uses; "Lost Edges" fades
    the lines where the photo's local contrast is weak.

    A set without "opacity" or the colour keys loads invisible lines (opacity 0, colour alpha 0), as
    stored documents expect. Stored under the class name "Tratto".
*/
class Tratto : public MaskedPhotoLayer,
               public SelectiveMaskDelegate
{
public:
    static constexpr const char* className = "Tratto";

    Tratto();
    /** Settings drawn from source instead of the system generator. */
    explicit Tratto (RandomFloatSource& source);
    ~Tratto() override;

    juce::String getClassName() const override { return className; }
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override { return className; }
    juce::String getTypeName() const override { return className; }

    /** Bands emptied, their inversion cleared, recipe reset, then randomised. */
    void resetSettings() override;
    /** The type's parameters and Lost Edges drawn anew; edge type 6, tensorSmoothing 0.3. */
    void randomizeSettings() override;

    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    void documentImageChanged (SxImageRgbaBytes* image, bool flag) override;
    void releaseCaches() override;
    void enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;
    void leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;

    bool acceptsBeforeFx() const override { return true; }
    BrushValues& brushValues() const override;

    /** The names of the "Adjust" sliders shown for an edge type (the colour and Lost Edges always). */
    static juce::StringArray slidersForEdgeType (int type);

    /** The "Adjust" page: "Stroke Color", the current edge type's sliders and "Lost Edges". */
    void getMainUI() override;
    TrattoPanel* getAdjustPage() const noexcept { return adjustPage.get(); }

    //==========================================================================================
    // Mask.

    /** Fill flag and every stroke's remove flag toggled. */
    void invertMask() override;
    /** Bands present: their inversion toggled; otherwise every traced curve's sign. Recipe reset. */
    void invertAutomaticMask();
    bool hasAutomaticMask() const;
    void clearStrokes();
    /** "Fill" (255) and "Clear" (0): the layer mask and the whole description. */
    void fillMask (bool full);
    /** "Invert": the layer mask, the automatic mask when there is one, then invertMask. */
    void invertWholeMask();
    void setSelectiveMaskData (const SelectMaskData& data, bool invalidateLayer);

    //==========================================================================================
    // The selective-mask wizard's answers (message thread).

    /** The add brush active again, then the mask taken (setSelectiveMaskData, invalidating). */
    void selectiveMaskChanged (const SelectMaskData& mask) override;
    /** Ignored: the automatic masks set the recipe themselves. */
    void selectMaskRecipeChanged (const SelectMaskRecipe&) override {}
    /** The add brush active again; the mask untouched. */
    void maskEditingEnded() override;
    void controlChanged (juce::Component* source) override { MaskedPhotoLayer::controlChanged (source); }

    void buildMask (SxImageAlphaByte& mask, const RenderContext& context) override;

    //==========================================================================================
    // Engine (the rendering thread).

    /** The image the edge filters read: the source with the BEFORE FX applied. */
    virtual SxImageRgbaBytes* getEdgeSourceImage (const RenderContext& context);
    /** Builds or keeps the edge mask (cached on the source stamp, the type and its parameters). */
    void buildEdgeMask (const RenderContext& context);
    /** Whether a setting the current edge type uses differs from the cached one. */
    bool edgeParametersChanged() const;
    /** Builds, keeps or drops the Lost Edges mask. */
    void buildLostEdgesMask (const RenderContext& context);

    void render (RenderContext& context) override;
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;

    SxImageAlphaByte* getEdgeMask() const noexcept { return edgeMask.get(); }
    SxImageAlphaByte* getLostEdgesMask() const noexcept { return lostEdgesMask.get(); }
    /** How many times the edge mask was built (tests watch the cache). */
    int getEdgeBuildCount() const noexcept { return edgeBuilds; }

    void setRandomSource (RandomFloatSource& source) noexcept { random = &source; }

    // Settings.
    int edgeType = 6;
    PackedColor strokeColor = packColor (255, 0, 0, 0);
    float strokeOpacity = 1.0f;          // "opacity"
    float detail = 0.4f;
    float radius = 0.3f;
    float extraDetail = 0.5f;
    float whitePoint = 0.2f;
    float thickness = 0.5f;
    float blobRemoval = 0.3f;
    float smoothing = 0.5f;
    float outlineSize = 0.4f;
    float tensorSmoothing = 0.5f;
    float lostEdges = 0.0f;
    bool densityBandsInverted = false;
    SelectMaskData selectiveMask;

protected:
    const char* addBrushTooltip() const override { return "Paint pen strokes onto the image"; }
    const char* removeBrushTooltip() const override { return "Erase pen strokes"; }
    /** Fill and Clear: fillMask; Invert: invertWholeMask. */
    void applyMaskCommand (MaskCommand command) override;
    /** The current edge type's sliders shown, the others hidden, animated. */
    void refreshPageControls() override;
    void forgetPageControls() override;

private:
    struct EdgeCache
    {
        int32_t stamp = 0;
        int type = -1;
        float values[9] = { -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    };

    void dropEdgeMasks() noexcept;
    void recordCache (int32_t stamp);

    RandomFloatSource* random = nullptr;
    std::unique_ptr<TrattoPanel> adjustPage;
    SxRef<SxImageAlphaByte> edgeMask;
    SxRef<SxImageAlphaByte> lostEdgesMask;
    EdgeCache cache;
    float cachedLostEdges = -1.0f;
    int edgeBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE (Tratto)
};
