#pragma once

#include "effects/layers/masked/MaskedPhotoLayer.h"
#include "imaging/filters/TensorFields.h"

class OriginalLayerPanel;
class RandomFloatSource;

/**
    The "Soft Paint" layer: a softened, colour-enhanced copy of the photo laid over the layers below
    through the layer's mask. The copy is smoothed along the photo's own structure (a diffusion-tensor
    field computed once per photo size), so the paint flows along the forms instead of blurring them.

    The mask starts empty: nothing shows until it is filled, painted or generated (faces, bands).
    Stored under the class name "OriginalLayer", shown as "Soft Paint".

    Compositing is split over two threads by rows; every composite runs its own worker task, so two
    layers composited at once from two threads never share one.
*/
class OriginalLayer : public MaskedPhotoLayer
{
public:
    static constexpr const char* className = "OriginalLayer";
    static constexpr const char* displayName = "Soft Paint";
    static constexpr const char* typeName = "SoftPaint";

    OriginalLayer();
    ~OriginalLayer() override;

    juce::String getClassName() const override { return className; }
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override { return displayName; }
    juce::String getTypeName() const override { return typeName; }

    /** Opacity 0.9, the two amounts to their defaults, then randomised. */
    void resetSettings() override;
    /** colorEnhance 0.4 + 0.35 r, softPaintAmount 0.7 + 0.3 r. */
    void randomizeSettings() override;
    /** The milder amounts the painting recipes use: enhance 0.2 + 0.2 r, amount 0.5 + 0.3 r,
        opacity 0.35 + 0.3 r. */
    void randomizeSoftPaint();

    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** A set without "softPaintAmount" (older documents) keeps the amount the layer has. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    void documentImageChanged (SxImageRgbaBytes* image, bool flag) override;
    void releaseCaches() override;
    void enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;
    void leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;

    BrushValues& brushValues() const override;

    bool acceptsBeforeFx() const override { return true; }
    bool acceptsAfterFx() const override { return true; }

    /** The "Adjust" page: "Color Enhance" and "Soft Paint". */
    void getMainUI() override;
    OriginalLayerPanel* getAdjustPage() const noexcept { return adjustPage.get(); }

    //==========================================================================================
    // Mask operations (message thread).

    /** Empty mask: no fill, no strokes, no bands, recipe reset. */
    void clearMasks();
    /** As clearMasks, then filled: the effect shows everywhere. */
    void resetMaskToFull();
    /** As clearMasks, then the density bands. */
    void setMaskList (const MaskList& list);
    /** As clearMasks, then one add stroke of rings per face rectangle (source image pixels). */
    void setFaceMasks (const std::vector<SxBox>& faces);
    /** Recipe reset, fill toggled, every stroke's remove flag toggled. */
    void invertMask() override;

    //==========================================================================================
    // Rendering (the rendering thread).

    /** Base coverage (fill or bands), then the strokes in order. */
    void buildMask (SxImageAlphaByte& mask, const RenderContext& context) override;
    void render (RenderContext& context) override;
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;
    /** Copies rect of the stack image into the render image and lays the effect over it. */
    void compositeRegion (const RenderContext& context, const SxBox& rect);

    /** The rows the worker takes of a composite from top to bottom (inclusive): top .. returned value;
        the caller takes the rest. Returns top - 1 when the caller does it all (one row). */
    static int workerLastRow (float top, float bottom) noexcept;

    /** Where randomised settings come from (tests script it); the system generator by default. */
    void setRandomSource (RandomFloatSource& source) noexcept { random = &source; }

    float colorEnhance = 0.0f;
    float softPaintAmount = 0.25f;
    float canvasDepth = 0.0f;

    SxImageRgbaBytes* getEffectImage() const noexcept { return effectImage.get(); }

protected:
    const char* addBrushTooltip() const override { return "Add back the effect that was removed"; }
    const char* removeBrushTooltip() const override { return "Remove the effect on specific parts of the image"; }
    /** Fill: all 255, then resetMaskToFull. Clear: all 0, then clearMasks. Invert: the mask image
        inverted, then invertMask. */
    void applyMaskCommand (MaskCommand command) override;
    bool opacityRendersAtOnce() const override { return true; }
    void refreshPageControls() override;
    void forgetPageControls() override;
    /** A painted stroke makes the mask the user's own: the recipe is forgotten. */
    void handStrokeKept() override { maskRecipe.reset(); }

private:
    void makeEffectImage (const RenderContext& context);
    void dropTensorField() noexcept;

    RandomFloatSource* random = nullptr;
    SxRef<SxImageRgbaBytes> effectImage;
    TensorField tensorField;
    std::unique_ptr<OriginalLayerPanel> adjustPage;

    JUCE_DECLARE_NON_COPYABLE (OriginalLayer)
};
