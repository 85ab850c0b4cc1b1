/*
 * Carries a mask stroke from its first dab to its merge. paintDab stamps into the shared live
 * buffer and returns the touched box, which joinPending collects and takePending hands on.
 * finishStroke or cancelStroke then ends the stroke and zeroes the buffer. Since the buffer serves
 * the whole process, inProgress tells whether the coverage in it belongs to this painter.
 */
#include "effects/stroke/painting/HandMaskPainter.h"

#include "effects/stroke/painting/HandStrokeMask.h"
#include "imaging/brushes/DabStamping.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Box edges are inclusive here, so the far edge is the last pixel and not the width or height.
    SxBox wholeBox (int width, int height) { return SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)); }

    bool sized (const SxImageAlphaByte* image, int width, int height) noexcept
    {
        return image != nullptr && image->getWidth() == width && image->getHeight() == height;
    }
}

// With the default maximum of 400 the step is 20: 390 grows to 400, and another step up changes
// nothing and returns false.
bool MaskBrushValues::stepSize (bool larger) noexcept
{
    const float step = std::trunc (0.05f * maximumSize);
    const float next = juce::jlimit (minimumSize, maximumSize, size + (larger ? step : -step));
    if (next == size)
        return false;
    size = next;
    return true;
}

// Defined here because the header only forward-declares SxBrush, and destroying the unique_ptr
// needs the full type.
HandMaskPainter::HandMaskPainter() = default;
HandMaskPainter::~HandMaskPainter() = default;

SxBox HandMaskPainter::paintDab (SxRef<SxImageAlphaByte>& mask, int width, int height, float brushSize, const SxVertex& point)
{
    if (width <= 0 || height <= 0)
        return {};
    // A reference to the shared pointer, so assigning to it replaces the buffer for every user. A
    // buffer of the right size is used with its bytes as they are, which relies on the previous
    // stroke having cleared it.
    auto& live = HandStrokeMask::liveBuffer();
    if (! sized (live.get(), width, height))
        live = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    if (! sized (mask.get(), width, height))
        mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));

    const float size = HandStrokeMask::dabSize (brushSize, width, height);
    // The brush is built once and kept, so a new brushSize takes effect in the stamp only after
    // dropBrush or the end of the stroke.
    if (brush == nullptr)
    {
        brush = std::make_unique<SxBrush> (std::trunc (size), 1.0f, 1.0f);
        brush->buildDab();
    }
    stampMaskDab (*live, nullptr, SxVertex (point.x, point.y, 1.0f), 255, *brush, 1.0f);
    inProgress = true;

    SxBox touched (point.x - size / 2.0f, point.y - size / 2.0f, point.x + size / 2.0f, point.y + size / 2.0f);
    clipRectToBounds (touched, wholeBox (width, height));
    return touched;
}

void HandMaskPainter::joinPending (const SxBox& touched)
{
    if (isEmptyBox (touched))
        return;
    // After takePending the old box is still stored, but hasPending is down, so it is replaced and
    // not widened. Otherwise the union is kept: x ranges 10 to 50 and 40 to 90 become 10 to 90.
    if (! hasPending || isEmptyBox (pending))
        pending = touched;
    else
        pending = SxBox (std::min (pending.minX, touched.minX), std::min (pending.minY, touched.minY),
                         std::max (pending.maxX, touched.maxX), std::max (pending.maxY, touched.maxY));
    hasPending = true;
}

bool HandMaskPainter::takePending (SxBox& region)
{
    if (! hasPending)
        return false;
    hasPending = false;
    region = pending;
    return true;
}

// The record is filled in even when nothing is merged.
PointMaskStroke HandMaskPainter::finishStroke (SxImageAlphaByte* mask, const SxVertexList& points, float brushSize,
                                               float opacity, bool remove)
{
    PointMaskStroke stroke;
    stroke.points = points;
    stroke.brushSize = brushSize;
    stroke.brushOpacity = opacity;
    stroke.shouldRemove = remove;

    auto& live = HandStrokeMask::liveBuffer();
    if (inProgress && live.get() != nullptr && ! live->isEmpty())
    {
        // The merge has to come before the clearing. The opacity is applied here, once for the
        // whole stroke, as the dabs are stamped at full strength.
        if (mask != nullptr)
            HandStrokeMask::merge (*mask, *live, wholeBox (live->getWidth(), live->getHeight()), opacity, remove);
        std::memset (live->getData(), 0, live->getPixelCount());
    }
    reset();
    return stroke;
}

void HandMaskPainter::cancelStroke()
{
    auto& live = HandStrokeMask::liveBuffer();
    // Without inProgress the coverage may be another layer's stroke, so it is left alone.
    if (inProgress && live.get() != nullptr && ! live->isEmpty())
        std::memset (live->getData(), 0, live->getPixelCount());
    reset();
}

void HandMaskPainter::reset() noexcept
{
    inProgress = false;
    hasPending = false;
    brush.reset();
}

void HandMaskPainter::dropBrush() noexcept { brush.reset(); }

bool HandMaskPainter::showsLive (const SxImageAlphaByte* mask, int width, int height) const
{
    return inProgress && sized (HandStrokeMask::liveBuffer().get(), width, height) && sized (mask, width, height);
}
