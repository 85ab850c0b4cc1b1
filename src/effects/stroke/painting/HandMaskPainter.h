#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"
#include "layers/masks/PointMaskStroke.h"

#include <memory>

class SxBrush;
class SxImageAlphaByte;

/** The size and opacities one layer kind's mask brushes share across the process (not saved). */
struct MaskBrushValues
{
    float size = 120.0f;
    float addOpacity = 0.75f;
    float removeOpacity = 1.0f;
    float minimumSize = 10.0f;
    float maximumSize = 400.0f;
    // Which brush was selected when a layer of the kind last closed its panels.
    bool addToolSelected = true;
    bool removeToolSelected = false;

    /** ']' (larger) and '[': the size moves by trunc(5 % of the maximum), kept in range; false when it
        was already at the limit. */
    bool stepSize (bool larger) noexcept;
};

/**
    One layer's hand painting of its mask with the mask brushes: dabs into the process-wide live stroke
    buffer while a stroke lasts, the touched region waiting for its re-composite, and the merge into the
    layer mask (HandStrokeMask::merge) as the stroke is kept. Message thread only.
*/
class HandMaskPainter
{
public:
    HandMaskPainter();
    ~HandMaskPainter();

    /** Stamps one dab (the brush made at trunc(dabSize) on the stroke's first dab) at point into the live
        buffer; the buffer and the mask are made anew, cleared, when missing or not width x height.
        Returns the square of the (capped) size about the point, clipped to the image. */
    SxBox paintDab (SxRef<SxImageAlphaByte>& mask, int width, int height, float brushSize, const SxVertex& point);
    /** The touched square joins the region waiting for its re-composite. */
    void joinPending (const SxBox& touched);
    /** The waiting region, handed out once; false when there is none. */
    bool takePending (SxBox& region);

    /** The stroke as kept: the live buffer merged into mask over its whole size (when both exist) and
        cleared, the flags down, the brush dropped. A stroke without a dab merges nothing. */
    PointMaskStroke finishStroke (SxImageAlphaByte* mask, const SxVertexList& points, float brushSize, float opacity,
                                  bool remove);
    /** A stroke cut off: the live buffer cleared when this layer was painting, flags down, brush dropped. */
    void cancelStroke();
    /** Flags down and brush dropped; the live buffer untouched. */
    void reset() noexcept;
    void dropBrush() noexcept;

    bool isStrokeInProgress() const noexcept { return inProgress; }
    /** A stroke of this layer is painted and the live buffer and mask are width x height. */
    bool showsLive (const SxImageAlphaByte* mask, int width, int height) const;

private:
    std::unique_ptr<SxBrush> brush;
    bool inProgress = false;
    SxBox pending;
    bool hasPending = false;

    JUCE_DECLARE_NON_COPYABLE (HandMaskPainter)
};
