#pragma once

#include "layers/masks/MaskList.h"

#include <vector>

class SxImageAlphaByte;

// Five nested bands of a density plane (w x h): band i (1..5) holds density >= 0.2 i, traced into
// outlines and stretched to the photo's size. coverage, when given, must be w x h and receives 51 per
// band covering a pixel. Returns the mean fraction of bands covering a pixel (0 for a bad plane,
// which gives no bands).
float traceDensityBands (const std::vector<float>& density, int w, int h, int photoWidth, int photoHeight,
                         MaskList& bands, SxImageAlphaByte* coverage);

// A copy of at most 96 pixels on the longer side, 255 where the resampled mask passes 128 and 0
// elsewhere; null for a missing or empty mask. Owned by the caller.
SxImageAlphaByte* makeMaskThumbnail (const SxImageAlphaByte* mask);
