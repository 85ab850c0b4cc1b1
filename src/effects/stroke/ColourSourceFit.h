#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxGeometry.h"

// The colour source of a full render is resampled to fit the working-image bounds, whatever the size of
// the document, so that working-size and full-resolution renders sample their colours from images of the
// same size. Small photos are enlarged too.
namespace ColourSourceFit
{
    // The extent (right - left, bottom - top) of the working-image bounds the application fits photos
    // into for editing: (0, 0) to (2500, 2500).
    constexpr int workingBoundsExtent = 2500;

    // The fitted size: with X = width - 1 and Y = height - 1, (bw, trunc(bw x Y / X)), or (trunc(X x bh / Y),
    // bh) when that is taller than bh, plus one pixel on each axis; the image's own size when X or Y is 0.
    SxVertex fittedSize (int width, int height, int boundsWidth, int boundsHeight) noexcept;

    // A width x height copy of the photo with its saturation changed by amount (the photo is resampled
    // first when its size differs); transparent when there is no photo.
    SxRef<SxImageRgbaBytes> saturatedCopy (const SxImageRgbaBytes* photo, int width, int height, float amount);

    // A new image of the fitted size, box-averaged from the whole source (a copy when the size is kept).
    SxRef<SxImageRgbaBytes> fitToBounds (const SxImageRgbaBytes& source, int boundsWidth, int boundsHeight);
}
