#pragma once

#include "effects/stroke/VelimoraEffect.h"
#include "imaging/geometry/SxGeometry.h"

#include <vector>

class RandomFloatSource;
class SxImageRgbaBytes;

/** Mean luminance (Rec. 601, 0..1) of nine nearest-pixel samples round a normalised point, step apart
    (normalised), each clamped to the image. */
float sampleLuminance3x3 (const SxImageRgbaBytes& image, float x, float y, float step);

/** Local luminance activity round a normalised point, 0..1: neighbour differences over an 8 x 8 grid at
    two spacings (0.0075 and 0.015), mixed a quarter fine, three quarters coarse. */
float localDetailAt (const SxImageRgbaBytes& image, float x, float y);

/** The loose round dabs of an accent layer for the image: 40 .. 4000 dabs thrown with a minimum
    distance (fewer for a larger base size, in pixels), clear of the faces (pixels) by 0.06, some in
    small clusters, their size factors 1.0 .. 1.25 (larger where the photo is calm). */
std::vector<VelimoraEffect::RecipeStroke> planAccentDabs (const SxImageRgbaBytes& image, const std::vector<SxBox>& faces,
                                                          float baseSize, RandomFloatSource& random);

/** The base size of the accent dabs in pixels: 4 % of the image's mean side, or more for a large
    primary stroke (primary may be nullptr). */
float accentDabBaseSize (const SxImageRgbaBytes& image, VelimoraEffect* primary);
