#pragma once

#include "imaging/buffers/SxSmartPtr.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;

// A salient-subject map worked out without a network, for when no salient-object model is installed:
// each pixel's colour distance to the nearest colours of the photo's border (CIE Lab, lightness at half
// weight), times a centre prior, smoothed. The map is at most 96 pixels on the longer side, in the
// photo's proportions, 0 background .. 255 most salient. Null for an empty or a uniform photo.
SxRef<SxImageAlphaByte> estimatePhotoSaliency (const SxImageRgbaBytes* photo);
