#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxGeometry.h"

// The two pixel steps of a finishing FX around its effect's composite (FinishSubLayer). Boxes are
// inclusive, already clipped to the images, which have one size; rows run in parallel.
namespace FinishPixels
{
    /** Copies the box of the parent's image into the working image and makes it opaque there (the
        colour bytes as copied). */
    void takeParentPixels (SxImageRgbaBytes& working, const SxImageRgbaBytes& parent, const SxBox& box);

    /** Where the parent's alpha a is not 0, the parent's pixel becomes the result's, with alpha
        (a x a' + 127) / 255 of the result's a'. Pixels of alpha 0 stay as they are. */
    void writeBack (SxImageRgbaBytes& parent, const SxImageRgbaBytes& result, const SxBox& box);
}
