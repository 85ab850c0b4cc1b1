#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxSmartPtr.h"

#include <cstdint>

// Seeded masks of worn paint: soft organic patches (blotches with rubbed streaks) drawn from an integer
// hash, so a seed gives the same mask on every machine and for any thread count.
namespace WearMask
{
    /** A width x height wear mask for seed: 0 where the paint is intact, rising to 255 in the worn
        patches. coverage 0..1 is about the share of the image worn (0 gives zeros). */
    SxRef<SxImageAlphaByte> generate (int width, int height, int seed, float coverage);

    /** Flattens the highest values: every value above the (100 - int(min(1, x) x 38 + 0.5))th percentile
        (from one pixel in 16) becomes that percentile. x <= 0 leaves the image as it is; 0.4 clips at
        the 85th percentile. Returns the clip level (256 when nothing was clipped). */
    int clipAtPercentile (SxImageAlphaByte& image, float x);
}
