#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <vector>

class SxImageRgbaBytes;

/** Up to three dominant colours of a photo for the canvas: the photo sampled on a grid of at most
    64 x 64 points, samples of alpha 128 and more binned by the top three bits of each channel, then
    the largest bins picked in turn, each at least 48 apart in RGB from the earlier picks and holding
    at least a quarter of the first pick's samples. When the light bins (brightness 48 and more) hold
    5 % of the samples, only light bins are picked. Every pick is opaque. No random numbers. */
namespace CanvasColorFromImage
{
    /** The picks in order; empty when no sample was counted. image must hold pixels. */
    std::vector<PackedColor> pickColors (const SxImageRgbaBytes& image);

    /** The colour a choice names: pick min(choice, picks - 1), or opaque white without picks. */
    PackedColor choose (const std::vector<PackedColor>& picks, int choice) noexcept;
}
