#pragma once

#include "imaging/geometry/SxGeometry.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <functional>

// Kinds of resampling between rectangles of 4-byte buffers. Callers also store 2 and 5, which sample
// as 1; other values draw nothing.
enum ResampleKind
{
    resampleNearest = 0,
    resampleBilinear = 1,
    resampleBoxAverage = 3,
    resampleBoxOrBilinear = 4, // box average unless the destination box is wider than the source box
    resampleNone = 50          // resize only: a zero-filled image of the new size
};

// Draws sourceBox of source scaled into destinationBox of destination (clipped to destination). The
// boxes are taken as given: an unset box is an empty box here and draws nothing.
// Boxes of equal integer extents are copied with copyRect whatever the kind; kinds above 5 draw nothing.
// Positions map edge to edge (no half-pixel shift); the box average adds whole pixels and averages each
// byte on its own (colour is not weighted by alpha).
void resampleBox (SxSmartPtr& destination, const SxSmartPtr& source, const SxBox& sourceBox,
                  const SxBox& destinationBox, int kind);

// The same, then rowDone (y) for every row y of the destination box inside destination, on the worker
// that drew the row, while it is still in that worker's cache (a conversion of the result in the same
// pass). Nothing is called when nothing is drawn.
void resampleBox (SxSmartPtr& destination, const SxSmartPtr& source, const SxBox& sourceBox,
                  const SxBox& destinationBox, int kind, const std::function<void (int)>& rowDone);

// The whole of source box-averaged into the whole of destination.
void boxAverageWhole (SxSmartPtr& destination, const SxSmartPtr& source);

// source box-averaged down to at most longerSide pixels on its longer side, its proportions kept (each
// side rounded, at least 1); a copy at its own size when it is no larger.
SxRef<SxImageRgbaBytes> boxAveragedWithin (const SxImageRgbaBytes& source, int longerSide);

// The bilinear sample of image at (x, y), positions clamped into the image, as a packed pixel.
PackedColor sampleBilinear (const SxSmartPtr& image, float x, float y) noexcept;
