#pragma once

#include "imaging/geometry/SxGeometry.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Emboss shading from a one-byte height image under a directional light: the brush-stroke effects
// give their strokes relief with these.

// Tiles height into out at scale, shifted by (offsetX, offsetY), wrapping in both directions.
// out samples the height bilinearly in 8-bit fixed point; below scale 1 it samples the height averaged
// by area to about one texel per pixel (ScaledTile), one repeat keeping its length.
void resampleHeightMap (SxImageAlphaByte& out, const SxImageAlphaByte& height, float offsetX, float offsetY, float scale);

// Writes the emboss shade of height into out inside box (an unset box is the whole of out): 128 on a
// flat area, brighter on slopes facing the light. A height of another size than out, or a scale other
// than 1, is first tiled to out's size with resampleHeightMap. azimuth and elevation are in degrees as
// the callers pass them (a light's azimuth in turns * 360 + 90 and elevation * 180, or -45 and 55).
void shadeHeightMap (SxImageAlphaByte& out, const SxImageAlphaByte& height, const SxBox& box, float scale,
                     float azimuth, float elevation, float strength);

// Adds (shade - 127) * strength * 2 to the red, green and blue bytes inside box (an unset box is the
// whole image; boxes are clipped to the image and the shade map); alpha is unchanged.
void applyShadeMap (SxImageRgbaBytes& image, const SxImageAlphaByte& shade, const SxBox& box, float strength);
