#pragma once

#include "imaging/geometry/SxPlacement.h"

// Where a chosen source image first lies on the photo: fitted inside it (integer arithmetic on the
// last pixel indices), centred; an image one pixel wide or tall keeps its own size at the top left.
struct SourceFit
{
    int width = 0, height = 0;   // the placed size
    int offsetX = 0, offsetY = 0;
};

SourceFit fitSourceImage (int imageWidth, int imageHeight, int photoWidth, int photoHeight);

/** A selected, unrotated placement of the fitted size centred on the fit. */
SxPlacement placementForFit (const SourceFit& fit);
