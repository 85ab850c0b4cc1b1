#pragma once

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/** Colour conversion between a host's ICC profile and sRGB with Little CMS: 8-bit ARGB on both sides,
    perceptual intent, no flags, over the whole image in place (rows on the shared worker pool; alpha is
    left as it is). An empty profile, or one Little CMS cannot build a transform from, changes nothing. */
namespace HostColourProfile
{
    enum class Direction { hostToSrgb, srgbToHost };

    /** True when the image was converted. */
    bool convert (SxImageRgbaBytes& image, const std::vector<uint8_t>& hostProfile, Direction direction);
}
