#pragma once

#include "imaging/geometry/SxGeometry.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

// Compositing of straight-colour 4-byte buffers (A, R, G, B), with the system's exact byte rounding.
// Boxes: without a box, and with the unset or the all-zero box (isEmptyBox), an operation covers the
// whole destination; any other box covers its inclusive pixels. The callers keep boxes inside every
// image and pass images of matching size; pixels outside any of the images are never touched (only
// compositeMaskedWithOpacity and multiplyAlphaByImage clip by design, with clipRectToBounds, which
// gives the same whole-image rule).
// Colour channels c are red, green and blue; s the source pixel, d the destination pixel, sa and da
// their alphas; mul255 the rounded product x * y / 255.

// sa 0: unchanged; sa 255: d = (255, s colour); else A = sa + mul255(da, 255 - sa) and each colour is
// the alpha-weighted mean, divided by A through a single-precision reciprocal and truncated.
void compositeOver (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source);
void compositeOver (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxBox& box);

// As compositeOver for a source whose colour is premultiplied: c = (s.c * 255 + d.c * m) / A, clamped.
void compositeOverPremultiplied (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source);
void compositeOverPremultiplied (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxBox& box);

// compositeOver with the source alpha scaled by opacity (0..1) first; a scaled alpha of 255 copies all
// four source bytes, one that rounds below 1 leaves the pixel unchanged.
void compositeOverWithOpacity (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float opacity);
void compositeOverWithOpacity (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxBox& box, float opacity);

// w = mask * sa / 255 (integers); nothing while mask * sa < 255; else, in double precision,
// A = da + (255 - da) * w / 255 and c = (d.c * (A - w) + s.c * w) / A rounded, alpha A truncated.
void compositeMasked (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask);
void compositeMasked (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask, const SxBox& box);

// compositeMasked with w = trunc(mask * opacity * sa / 255) in single precision; the box is clipped
// (in a copy) to the source.
void compositeMaskedWithOpacity (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                 const SxImageAlphaByte& mask, float opacity);
void compositeMaskedWithOpacity (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                 const SxImageAlphaByte& mask, const SxBox& box, float opacity);

// The packed colour laid over the destination with alpha trunc(colour alpha / 255 * mask).
void fillColorThroughMask (SxImageRgbaBytes& destination, PackedColor colour, const SxImageAlphaByte& mask);
void fillColorThroughMask (SxImageRgbaBytes& destination, PackedColor colour, const SxImageAlphaByte& mask, const SxBox& box);

// The old destination, its alpha scaled by factor (0..1), laid over the source; the result replaces
// the destination.
void compositeBehind (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float factor);
void compositeBehind (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxBox& box, float factor);

// The whole image laid over the packed colour: transparent pixels become the colour, opaque ones stay.
void flattenOntoColor (SxImageRgbaBytes& image, PackedColor colour);

// da = trunc(da * (other alpha / 255)); the box is clipped (in a copy) to the destination.
inline uint8_t alphaScaledBy (uint8_t alpha, uint8_t otherAlpha) noexcept
{
    return (uint8_t) (int) ((float) alpha * ((float) otherAlpha / 255.0f));
}
void multiplyAlphaByImage (SxImageRgbaBytes& destination, const SxImageRgbaBytes& other);
void multiplyAlphaByImage (SxImageRgbaBytes& destination, const SxImageRgbaBytes& other, const SxBox& box);

// Premultiplied colour back to straight colour (unpremultipliedByte), alpha unchanged.
void unpremultiply (SxImageRgbaBytes& image);

// da = trunc(da * (1 - amount)); colour unchanged.
void fadeAlpha (SxImageRgbaBytes& image, float amount);
void fadeAlpha (SxImageRgbaBytes& image, const SxBox& box, float amount);
