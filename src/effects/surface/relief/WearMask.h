#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// Seeded masks of worn paint built from the grey wear textures of the pack's "Abrasion" group: a choice
// of textures, each stretched over the mask and mirrored by the seed, multiplied together, optionally
// blurred, then mapped by an amount. Every choice is latticeHash16 of a fixed index and the seed, so a
// seed gives the same mask everywhere and for any thread count.

struct WearMaskParams
{
    int32_t minCount = 1;       // smallest number of textures combined
    int32_t maxCount = 3;       // largest number of textures combined
    int32_t power = 1;          // how many times each further texture multiplies in
    uint8_t coverageMode = 1;   // 1: the amount is the worn share of the area; otherwise a threshold
    float blurRadius = 0.0f;    // box blur of the combined mask; 0 or less: none
};

// The one process-wide cache of the last combined mask. Taken inside the render lock, never around it.
extern juce::CriticalSection wearMaskCacheLock;

/** A new width x height mask: 0 where the paint is intact, up to 255 where it is worn. All 0 when the
    "Abrasion" group is empty, a chosen item does not load, or the mapping leaves nothing. The combined
    mask before the mapping is cached under (size, seed, counts, power, blurRadius). */
SxRef<SxImageAlphaByte> generateWearMask (int width, int height, int seed, const WearMaskParams& params, float amount);

/** generateWearMask at a working size of at most 512 on the longer side (each side at least 8), with
    {1, 3, 1, coverage, blur 1.5}, resampled bilinearly to width x height. None when a side is 0 or less or
    the group is empty. */
SxRef<SxImageAlphaByte> generateWearMaskScaled (int width, int height, int seed, float amount);

/** A copy with every value above the (100 - int(min(1, x) x 38 + 0.5))th percentile of one pixel in 16
    lowered to it (x = 0.4 clips at the 85th). None without a mask, for an empty one or x <= 0. */
SxRef<SxImageAlphaByte> clipAtPercentile (const SxImageAlphaByte* mask, float x);

/** The number of items of the "Abrasion" group. */
int countWearTextures();

/** Drops the cached mask, so that the next request rebuilds it. */
void emptyWearMaskCache();
