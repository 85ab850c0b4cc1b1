#pragma once

#include "effects/layers/stylized/StylizedRenderer.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <memory>
#include <vector>

// The flat regions of a quantised label map at working size: 4-connected regions of equal labels,
// then the merge of the small ones into similar neighbours.
namespace StylizedRegions
{
    // One region before the merge: its pixel count, its side at its first pixel and its mean L*a*b*.
    // Filled strip by strip, so it has no initialisers.
    struct FoundRegion
    {
        int32_t pixelCount, side;
        float meanL, meanA, meanB;
    };

    struct FoundRegions
    {
        size_t count = 0;
        std::unique_ptr<FoundRegion[]> regions;
    };

    // Union-find over the pixels of a label map, built strip by strip of stripRows rows in parallel. A
    // root is always its component's lowest index, so parents only point backwards.
    class RegionForest
    {
    public:
        static constexpr int stripRows = 32;

        // labels: CV_32SC1, the quantised label of every pixel (-1 for none) once its strip is united.
        explicit RegionForest (cv::Mat& labels);

        // Joins the equally labelled neighbours of one strip's rows [top, bottom), top a multiple of
        // stripRows, once that strip's labels are written. Strips may be united in parallel.
        void uniteStrip (int top, int bottom) noexcept;

        // Once every strip is united: the regions, numbered in scan order of their first pixels. Each
        // pixel's label becomes its region (-1 stays -1). lab: the working image's 8-bit L*a*b*;
        // workMask: the subject mask at working size or empty (all subject). The sums are exact, so
        // the result does not depend on the thread count. Called once: it spends the forest.
        FoundRegions number (const cv::Mat& lab, const cv::Mat& workMask);

    private:
        int find (int i) noexcept;
        int rootOf (int i) const noexcept;
        void unite (int a, int b) noexcept;

        cv::Mat& labels;
        cv::Mat parents;
        int* parent;
    };

    // Each small region merges into its most similar larger neighbour of the same side (or an equal one
    // with a lower index) when the colours are close enough; the regions are then renumbered in
    // order, and the labels with them.
    std::vector<StylizedRenderer::SimplifiedRegion> mergeSmallRegions (const FoundRegions& found, cv::Mat& labels,
                                                                       const StylizedRenderer::SimplificationParameters& parameters);
}
