#pragma once

#include "imaging/brushes/SxBrush.h"
#include "layers/base/Layer.h"
#include "layers/masks/MaskList.h"
#include "layers/masks/PointMaskStroke.h"
#include "layers/masks/SelectMaskRecipe.h"

#include <memory>



/**
    Base of the layers that lay something over the stack through a mask the user paints with the two
    mask brushes (Soft Paint, Tratto). It holds the mask description (fill flag, density bands,
    hand-painted strokes, the recipe of an automatic mask), the layer mask image every render rebuilds,
    and the hand painting: dabs into the process-wide live stroke buffer while a stroke lasts, merged
    into the layer mask and kept as a stroke at its end.

    The brush values (size, add and remove opacity) are shared by every layer of one kind; each kind
    hands its own record to the painting calls.
*/
class MaskedPhotoLayer : public Layer
{
public:
    /** The brush size and opacities one layer kind's mask brushes share across the process. */
    struct BrushValues
    {
        float size = 120.0f;
        float addOpacity = 0.75f;
        float removeOpacity = 1.0f;
        float minimumSize = 10.0f;
        float maximumSize = 400.0f;
    };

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
    virtual BrushValues& brushValues() const = 0;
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
    bool isStrokeInProgress() const noexcept { return strokeInProgress; }

    /** ']' and '[' change the shared size by 5 % of the size range, clamped; a press at the limit is not
        handled. Ignored while a stroke is in progress. */
    bool changeBrushSize (bool larger);

    /** The layer mask laid over all 255 ("Fill"), all 0 ("Clear") or inverted, when it exists. */
    void fillLayerMask (uint8_t value);
    void invertLayerMask();

    // Mask description.
    bool initialFill = false;
    PointMaskStrokeList pointMasks;
    MaskList densityBands;
    SelectMaskRecipe maskRecipe;

    SxImageAlphaByte* getLayerMaskImage() const noexcept { return layerMask.get(); }

protected:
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
    std::unique_ptr<SxBrush> paintBrush;
    bool strokeInProgress = false;
    bool addBrushSelected = true;

    JUCE_DECLARE_NON_COPYABLE (MaskedPhotoLayer)
};
