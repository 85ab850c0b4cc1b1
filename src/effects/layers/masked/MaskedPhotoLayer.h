#pragma once

#include "effects/stroke/painting/HandMaskPainter.h"
#include "effects/stroke/panel/MaskBrushTools.h"
#include "layers/base/Layer.h"
#include "layers/masks/MaskList.h"
#include "layers/masks/PointMaskStroke.h"
#include "layers/masks/SelectMaskRecipe.h"

#include <memory>

class SxMainTabComponent;

/**
    Base of the layers that lay something over the stack through a mask the user paints with the two
    mask brushes (Soft Paint, Tratto). It holds the mask description (fill flag, density bands,
    hand-painted strokes, the recipe of an automatic mask), the layer mask image every render rebuilds,
    and the hand painting: dabs into the process-wide live stroke buffer while a stroke lasts, merged
    into the layer mask and kept as a stroke at its end.

    The brush values (size, add and remove opacity) are shared by every layer of one kind; each kind
    hands its own record to the painting calls.

    While its panels are open the layer has the two mask brushes with their option panels (the kinds
    differ only in the tooltips), answers their strokes, and takes their controls and keys.
*/
class MaskedPhotoLayer : public Layer,
                         public MaskBrushHost
{
public:
    using BrushValues = MaskBrushValues;
    using MaskCommand = MaskBrushTools::MaskCommand;

    MaskedPhotoLayer();
    ~MaskedPhotoLayer() override;

    /** Fills the given cleared mask (the stack image's size) from the description. */
    virtual void buildMask (SxImageAlphaByte& mask, const RenderContext& context) = 0;
    /** Turns the mask description over (each kind has its own rule). */
    virtual void invertMask() = 0;

    void setSelectMaskRecipe (const SelectMaskRecipe& recipe) { maskRecipe = recipe; }
    const SelectMaskRecipe& getSelectMaskRecipe() const noexcept { return maskRecipe; }

    //==========================================================================================
    // Hand painting of the mask (message thread).

    /** The brush values of this layer's kind. */
    BrushValues& brushValues() const override = 0;
    /** Which mask brush paints: the add brush or the remove brush. */
    void setAddBrushSelected (bool adding) noexcept { addBrushSelected = adding; }
    bool isAddBrushSelected() const noexcept { return addBrushSelected; }

    /** A render image exists to paint over. */
    bool canPaint() const noexcept { return renderImage.get() != nullptr; }
    /** Shared size / 5. */
    float dabSpacing() const { return brushValues().size / 5.0f; }
    /** Stamps one dab of the shared size into the live stroke buffer (made at the render image's size
        when missing or of another size) and returns the square it touched, clipped to the image (empty
        without a render image). */
    SxBox paintDab (const SxVertex& point);
    /** Keeps the stroke (points, shared size, the brush's opacity, remove flag for the remove brush),
        merges the live buffer into the layer mask and clears it, then asks for an undo step. */
    void strokeFinished (const SxVertexList& points);
    /** Called as a hand stroke is kept, before anything else (Soft Paint forgets its recipe). */
    virtual void handStrokeKept() {}
    bool isStrokeInProgress() const override { return painter.isStrokeInProgress(); }

    /** ']' and '[' change the shared size by 5 % of the size range, clamped; a press at the limit is not
        handled. Ignored while a stroke is in progress. */
    bool changeBrushSize (bool larger) override;

    /** The layer mask laid over all 255 ("Fill"), all 0 ("Clear") or inverted, when it exists. */
    void fillLayerMask (uint8_t value);
    void invertLayerMask();

    // Mask description.
    bool initialFill = false;
    PointMaskStrokeList pointMasks;
    MaskList densityBands;
    SelectMaskRecipe maskRecipe;

    SxImageAlphaByte* getLayerMaskImage() const noexcept { return layerMask.get(); }

    //==========================================================================================
    // The mask brushes and their panels (message thread).

    /** Spacing, dabs into the live buffer (the touched square kept until the next flush), the re-render
        of the touched square, and the stroke kept at its end. */
    float getDabSpacing (float dabWidth) override;
    void paintSegment (SxTool* tool, const SxVertex& to, const SxVertex& from, SxBrush* brush, bool erase) override;
    void flushRegion (SxTool* tool) override;
    void strokeFinished (SxTool* tool, const SxVertexList& points) override;
    /** A render image and both brushes exist. */
    bool canPaint (SxTool* tool) override;

    /** The two brushes with their option panels; the remembered brush active again. */
    SxComponent* createToolPanel() override;
    /** The selected brush remembered for the kind, the brushes and the layer's page controls dropped. */
    void panelsClosed() override;
    bool keyPressed (const juce::KeyPress& key) override;
    /** Brush sliders: the shared values (no undo step). Fill, Clear, Invert (and the layer's opacity
        where the kind says so): the whole document rendered at once and an undo step. Any other
        control: the controls refreshed, an undo step and the layer invalidated. */
    void controlChanged (juce::Component* source) override;
    /** The page's controls and the brushes' sliders show their values. */
    void refreshControls() override;
    bool usesAlternateTabLayout() const override { return true; }
    int getTabCount() const override { return 0; }

    MaskBrushTools* getBrushTools() const noexcept { return brushTools.get(); }

protected:
    /** The brushes' tooltips. */
    virtual const char* addBrushTooltip() const = 0;
    virtual const char* removeBrushTooltip() const = 0;
    /** What the kind does for a mask button (before the render and the undo step). */
    virtual void applyMaskCommand (MaskCommand command) = 0;
    /** A change of the layer's opacity renders the whole document at once (else it invalidates). */
    virtual bool opacityRendersAtOnce() const { return false; }
    /** The kind's page controls refreshed (its visibility rules included); nothing here. */
    virtual void refreshPageControls() {}
    /** The kind forgets its page controls as the pages close. */
    virtual void forgetPageControls() {}
    /** The layer callback's source image, or nullptr. */
    SxImageRgbaBytes* callbackSource() const;
    /** "docSize.x", "docSize.y" (the source size, 0 without one), then the stroke keys. */
    void saveStrokes (SxPropertySet& set) const;
    /** The strokes, rescaled from the stored document size to the source size; returns the stored size.
        A stroke without "brushOpacity<i>" gets missingOpacity. */
    SxVertex loadStrokes (const SxPropertySet& set, float missingOpacity);
    /** Strokes and bands moved from one image size to another (full-resolution switches). */
    void rescaleMaskDescription (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);
    /** A new cleared layer mask of the stack image's size, filled by buildMask. */
    void rebuildLayerMask (const RenderContext& context);
    /** The layer mask byte at (x, y) as the stroke in progress shows it. */
    bool showsLiveStroke (const RenderContext& context) const;

    SxRef<SxImageAlphaByte> layerMask;
    HandMaskPainter painter;
    bool addBrushSelected = true;
    std::unique_ptr<MaskBrushTools> brushTools;

    JUCE_DECLARE_NON_COPYABLE (MaskedPhotoLayer)
};
