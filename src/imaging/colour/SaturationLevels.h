#pragma once

#include "imaging/geometry/SxGeometry.h"

class SxImageRgbaBytes;
class SxImageAlphaByte;

// Saturation change in integer HSL (hue circle of 255): amount -1 removes all colour, 0 keeps it
// (up to the rounding of the integer round trip), positive values increase it. source and
// destination may be the same image; alpha is copied. Returns false, writing nothing, when their
// sizes differ.
bool adjustHueSaturation (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount);

// Replaces every non-zero byte of the mask inside box by its value on the levels curve (black
// point, white point, gamma; amount 1 is the full effect, 0 the identity). Zero bytes stay 0.
// An unset or all-zero box means the whole mask; a box reaching outside the mask is clipped to it.
void applyLevels (SxImageAlphaByte& mask, int blackPoint, int whitePoint, const SxBox& box, float gamma, float amount);
