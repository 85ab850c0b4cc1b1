#pragma once

#include "effects/layers/stylized/StylizedLab.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>
#include <vector>

/**
    Reduces an image divided into regions (or colour bins) to a palette of at most N colours, each the
    colour of a real pixel, and tells every region which palette colour it takes.

    Colours are compared in L*a*b* from OpenCV's 8-bit conversion with L* = L8 * 100/255 in double
    precision (StylizedLab::lScaleExact); a distance is dL^2 + da^2 + db^2. Every nearest or farthest
    choice keeps the first candidate on a tie. Failures are reported as text, never thrown.
*/
class RegionColorGrouping
{
public:
    using Rgb = StylizedLab::Rgb;

    /** One region's measure. weight is the sum of alpha/255 over its pixels; the means are
        alpha-weighted; the representative is the region's pixel nearest to the mean (the first in
        row-major order on a tie). A region that received no pixel stays all zero. */
    struct RegionStatistic
    {
        double weight = 0.0;
        double meanL = 0.0, meanA = 0.0, meanB = 0.0;
        Rgb representativeColor { 0, 0, 0 };
        double representativeL = 0.0, representativeA = 0.0, representativeB = 0.0;
    };

    /** One statistic per region, indexed by label; error is empty on success (the list is then
        empty after a failure). */
    struct Statistics
    {
        std::vector<RegionStatistic> regions;
        std::string error;
    };

    /** A grouping. Made once and then shared read-only (the renderer keeps it for later renders). */
    struct Result
    {
        std::vector<Rgb> palette;                      // colours in order of creation
        std::vector<int32_t> regionColor;              // palette index per statistic, -1 for none
        std::vector<std::vector<int32_t>> colorRegions; // statistics of each colour, ascending
        uint32_t requestedColorCount = 0;              // the N asked for, set even on failure
        std::string error;                             // empty on success; the palette is then empty
    };

    /** Measures the regions of a labelled image.
        source: 2-D, 8-bit, 4 channels R, G, B, A. labels: 2-D int32, 1 channel, no wider or taller
        than the source (a smaller map is read nearest and centre-aligned: source column c reads label
        column floor((2c + 1) * labelCols / (2 * sourceCols)), rows alike). Every label lies in
        -1 .. regionCount - 1; -1 is no region. Pixels with alpha 0 or label -1 count for nothing.
        Errors: "Invalid source image, labels or partition count." and "Region labels are outside the
        declared range.". Runs row-parallel; the result does not depend on the thread count.
        convertedSource, when it is made for this source, is its L*a*b*, used rather than converting
        again; the result is the same. */
    static Statistics computeStatistics (const cv::Mat& source, const cv::Mat& labels, int regionCount,
                                         const StylizedLab::ConvertedImage* convertedSource = nullptr);

    /** Groups the statistics into at most colorCount colours: farthest-point seeding from the
        heaviest region's mean, a weighted k-means of at most 12 updates, then each group's member
        whose representative lies nearest to the group's centre gives the group's colour; groups with
        identical colours share one palette entry. Regions of weight 0 take no colour.
        Errors: those of the statistics (passed on), "Color count must be between 1 and 256." and
        "Region statistics must be finite with nonnegative weights.". */
    static Result group (const Statistics& statistics, unsigned colorCount);
};
