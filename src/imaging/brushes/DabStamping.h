#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

class SxBrush;
class SxCrackBrush;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// One brush dab stamped at one point of a target. The dab (the brush's scaled dab, W x H) has its
// top-left corner at (trunc(x - W / 2), trunc(y - H / 2)); target pixels outside the target are skipped.
// A pixel is left alone where the dab is 0 or the clip mask is 0 (no clip mask: 255). With t the
// rounded product clip * dab / 255 and the point's weight as pen pressure:
//  - stampMaskDab adds trunc(trunc(t / 255 * value) * pressure) of coverage over what is left
//    (old + s * (255 - old) / 255): coverage only grows;
//  - eraseMaskDab removes t * amount * pressure, never below 0 (dab at scale 1);
//  - stampColorDab lays the colour over the pixel with alpha (t * pressure) * colour alpha / 255;
//  - stampCrackDab adds (1 - old) * t / 255 * amount to a float plane (dab at scale 1, no pressure).
// The clip mask has the target's size (for stampColorDab it may be another size: it is then sampled
// bilinearly at the image position times clip width / image width); pixels beyond it are protected.
// Pressure products are clamped to 0..255; a point that is not finite stamps nothing.

void stampMaskDab (SxImageAlphaByte& mask, const SxImageAlphaByte* clipMask, const SxVertex& point,
                   int value, SxBrush& brush, float scale);

void eraseMaskDab (SxImageAlphaByte& mask, const SxImageAlphaByte* clipMask, const SxVertex& point,
                   SxBrush& brush, float amount);

// colour: packed, alpha in the lowest byte.
void stampColorDab (SxImageRgbaBytes& image, const SxImageAlphaByte* clipMask, const SxVertex& point,
                    PackedColor colour, SxBrush& brush, float scale);

// plane: width * height floats, row after row.
void stampCrackDab (float* plane, int width, int height, const SxImageAlphaByte* clipMask,
                    const SxVertex& point, SxCrackBrush& brush, float amount);
