/*
 * Finds edges by dividing a finely blurred copy of a mask by a coarsely blurred one. A first pass
 * sorts the ratios into two histograms, below and above a pivot, which give the widths of a dark
 * and a bright ramp. A second pass uses those widths to push each fine value toward 0 or 255. The
 * destination is written only in that last pass, from the copies, so it may be the source mask
 * itself.
 */
#include "imaging/edges/GaussianRatioEdgeMask.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/filters/RecursiveGaussian.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    constexpr double pivot = 0.75;

    // The first bin at which the running count exceeds limit, or -1.
    int firstBinAbove (const std::vector<uint64_t>& bins, double limit)
    {
        uint64_t sum = 0;
        for (size_t k = 0; k < bins.size(); ++k)
        {
            sum += bins[k];
            if ((double) sum > limit)
                return (int) k;
        }
        return -1;
    }
}

void gaussianRatioEdgeMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float coarse, float fine, float quantile)
{
    if (src.isEmpty() || src.getWidth() != dst.getWidth() || src.getHeight() != dst.getHeight())
        return;
    // A Gaussian falls to 1/255 at about 3.33 deviations, so this factor, about 0.30, turns a
    // radius into the sigma that fades out there.
    const double toSigma = 1.0 / std::sqrt (2.0 * std::log (255.0));
    const double fineRadius = std::max (1.0, (1.0 - (double) fine) * 10.0);
    const double coarseRadius = std::abs ((double) coarse);
    SxImageAlphaByte a (src.getWidth(), src.getHeight()), b (src.getWidth(), src.getHeight());
    a.copyPixelsFrom (src);
    b.copyPixelsFrom (src);
    recursiveGaussian (a, (fineRadius + 1.0) * toSigma);
    recursiveGaussian (b, (coarseRadius + 1.0) * toSigma);

    const size_t count = src.getPixelCount();
    const uint8_t* fineBytes = a.getData();
    const uint8_t* coarseBytes = b.getData();
    std::vector<uint64_t> low (750, 0), high (2000, 0);
    uint64_t lowCount = 0, highCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (coarseBytes[i] == 0)
            continue;
        const double r = (double) fineBytes[i] / (double) coarseBytes[i];
        if (r < pivot)
        {
            ++low[(size_t) (r * 1000.0)];
            ++lowCount;
        }
        else if (r < 2.0)
        {
            ++high[std::min ((size_t) (r * 1000.0), high.size() - 1)];
            ++highCount;
        }
    }

    double dLow = 1.0;
    // If the count passes a quarter of the low ratios at bin 600, dLow is 0.15 and ratios of 0.6
    // and less become black.
    if (lowCount > 0)
        dLow = pivot - std::max (0, firstBinAbove (low, 0.25 * (double) lowCount)) / 1000.0;
    const double p = 1.0 - (double) quantile;
    double dHigh = 0.0;
    if (highCount > 0 && p != 0.0)
    {
        // Quantile 0.25 looks for the bin where the count passes 75%. Quantile 0 makes p 1, which
        // the count cannot exceed, so k is -1 and the ramp width is 1.
        const int k = firstBinAbove (high, p * (double) highCount);
        dHigh = k < 0 ? 1.0 : k / 1000.0 - pivot;
    }

    uint8_t* out = dst.getData();
    for (size_t i = 0; i < count; ++i)
    {
        const int coarseValue = coarseBytes[i];
        if (coarseValue < 3)
        {
            out[i] = 0;
            continue;
        }
        const double value = fineBytes[i];
        const double r = value / coarseValue;
        double result;
        // At the pivot the fine value passes unchanged. With dHigh 0.5, fine and coarse both 120
        // give r = 1, halfway up the ramp, so the gap of 135 to white halves and 187 is stored.
        if (r >= pivot)
            result = dHigh != 0.0 ? 255.0 - (255.0 - value) * (1.0 - std::min (dHigh, r - pivot) / dHigh) : 255.0;
        else
            result = dLow != 0.0 ? value * (dLow - std::min (dLow, pivot - r)) / dLow : 0.0;
        out[i] = (uint8_t) std::clamp (truncToInt (result), 0, 255);
    }
}

void recursiveDogEdgeMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float sigma)
{
    // sigma serves as the coarse radius, not as a deviation: 10 gives a blur sigma of about 3.3.
    gaussianRatioEdgeMask (src, dst, sigma, 1.0f, 0.25f);
}
