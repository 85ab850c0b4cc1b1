#include "effects/layers/stylized/RegionColorGrouping.h"

#include "imaging/buffers/HugePageMatAllocator.h"
#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
    constexpr double largest = std::numeric_limits<double>::max();
    const char* const invalidInput = "Invalid source image, labels or partition count.";
    const char* const labelsOutOfRange = "Region labels are outside the declared range.";
    const char* const badColorCount = "Color count must be between 1 and 256.";
    const char* const badStatistics = "Region statistics must be finite with nonnegative weights.";

    struct Point
    {
        double l = 0.0, a = 0.0, b = 0.0;
    };

    double distance (const Point& p, const Point& q) noexcept
    {
        const double dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
        return dl * dl + da * da + db * db;
    }

    Point meanOf (const RegionColorGrouping::RegionStatistic& s) noexcept { return { s.meanL, s.meanA, s.meanB }; }
    Point representativeOf (const RegionColorGrouping::RegionStatistic& s) noexcept
    {
        return { s.representativeL, s.representativeA, s.representativeB };
    }

    // alpha / 255 for every alpha, so pixel loops need no division.
    const std::array<double, 256>& alphaWeights()
    {
        static const auto table = []
        {
            std::array<double, 256> t {};
            for (int a = 0; a < 256; ++a)
                t[(size_t) a] = a / 255.0;
            return t;
        }();
        return table;
    }

    // The L*, a* and b* of every 8-bit Lab value: L8 * lScaleExact and a8 - 128 (b alike).
    struct ByteLab
    {
        std::array<double, 256> l, ab;
    };

    const ByteLab& byteLab()
    {
        static const auto table = []
        {
            ByteLab t {};
            for (int v = 0; v < 256; ++v)
            {
                t.l[(size_t) v] = v * StylizedLab::lScaleExact;
                t.ab[(size_t) v] = v - 128.0;
            }
            return t;
        }();
        return table;
    }

    Point pointOf (const ByteLab& t, const uint8_t* lab8) noexcept { return { t.l[lab8[0]], t.ab[lab8[1]], t.ab[lab8[2]] }; }

    // Nearest, centre-aligned index of a smaller axis: floor((2i + 1) * small / (2 * large)).
    std::vector<int> centreAlignedTable (int large, int small)
    {
        std::vector<int> table ((size_t) large);
        for (int i = 0; i < large; ++i)
            table[(size_t) i] = (int) (((2 * (int64_t) i + 1) * small) / (2 * (int64_t) large));
        return table;
    }

    // What the source pixels that read one label pixel add up to, and which of them lies nearest to
    // its region's mean.
    struct CellSum
    {
        double weight, l, a, b;
    };
    struct CellBest
    {
        double distance = largest;
        int row = -1, column = -1;
    };

    // The source rows (or columns) that read each label row (column): [first[j], first[j + 1]).
    std::vector<int> rowBands (const std::vector<int>& rowTable, int labelRows)
    {
        std::vector<int> first ((size_t) labelRows + 1, (int) rowTable.size());
        for (int r = (int) rowTable.size() - 1; r >= 0; --r)
            first[(size_t) rowTable[(size_t) r]] = r;
        for (int j = labelRows - 1; j >= 0; --j)
            first[(size_t) j] = std::min (first[(size_t) j], first[(size_t) j + 1]);
        return first;
    }

    // True when every label lies in -1 .. count - 1.
    bool labelsInRange (const cv::Mat& labels, int count)
    {
        std::atomic<bool> inRange { true };
        parallelForRows (labels.rows, rowsForPixels (labels.cols, 1 << 16), [&] (int first, int end)
        {
            for (int j = first; j < end && inRange.load (std::memory_order_relaxed); ++j)
            {
                const int* row = labels.ptr<int> (j);
                bool ok = true;
                for (int i = 0; i < labels.cols; ++i)
                    ok &= row[i] >= -1 && row[i] < count;
                if (! ok)
                    inRange.store (false, std::memory_order_relaxed);
            }
        });
        return inRange.load();
    }

    // The source rows and columns that read each label row and column.
    struct CellBands
    {
        std::vector<int> rows, columns;
    };

    // The source rectangle of a cell: the rows and columns of the source that read one label pixel.
    struct Cell
    {
        int top, bottom, left, right;
    };

    // visit (column, cell) for every labelled column of label row j, in order.
    template <typename Visit>
    void forCellsOfLabelRow (int j, const cv::Mat& labels, const CellBands& bands, Visit&& visit)
    {
        const int* labelRow = labels.ptr<int> (j);
        for (int lc = 0; lc < labels.cols; ++lc)
            if (labelRow[lc] >= 0)
                visit (lc, Cell { bands.rows[(size_t) j], bands.rows[(size_t) j + 1], bands.columns[(size_t) lc],
                                  bands.columns[(size_t) lc + 1] });
    }

    // (distance, row, column) order: a total order, so the nearest pixel does not depend on the order
    // in which candidates are met.
    bool isBetter (const CellBest& p, const CellBest& q) noexcept
    {
        return p.distance < q.distance || (p.distance == q.distance && (p.row < q.row || (p.row == q.row && p.column < q.column)));
    }
}

RegionColorGrouping::Statistics RegionColorGrouping::computeStatistics (const cv::Mat& source, const cv::Mat& labels,
                                                                       int regionCount)
{
    Statistics result;
    if (source.empty() || source.dims != 2 || source.type() != CV_8UC4 || labels.empty() || labels.dims != 2
        || labels.type() != CV_32SC1 || labels.cols > source.cols || labels.rows > source.rows || regionCount < 0
        || (size_t) regionCount > labels.total())
    {
        result.error = invalidInput;
        return result;
    }
    if (! labelsInRange (labels, regionCount))
    {
        result.error = labelsOutOfRange;
        return result;
    }
    result.regions.assign ((size_t) regionCount, RegionStatistic {});
    if (regionCount == 0)
        return result;

    const auto columnTable = centreAlignedTable (source.cols, labels.cols);
    const auto rowTable = centreAlignedTable (source.rows, labels.rows);
    const CellBands bands { rowBands (rowTable, labels.rows), rowBands (columnTable, labels.cols) };
    const int rowsPerJob = rowsForPixels (source.cols * 4, 1 << 15);

    // Pass 1: each label pixel sums the source pixels that read it; the cells are then added to their
    // regions in row-major order, so the sums do not depend on how the rows were shared out. The cells
    // sit on huge pages (few page faults); each job clears its own and sums a cell's pixels in the same
    // order as one by one. Each source row is converted to L*a*b* once and kept for pass 2.
    static_assert (sizeof (CellSum) == 4 * sizeof (double), "cells are read as four doubles");
    cv::Mat cellSums = HugePageMatAllocator::zeroed (labels.size(), CV_64FC4);
    // 1 where every pixel of the cell is visible: pass 2 then reads no alpha there.
    cv::Mat cellVisible = HugePageMatAllocator::zeroed (labels.size(), CV_8UC1);
    cv::Mat lab = HugePageMatAllocator::zeroed (source.size(), CV_8UC3);
    CellSum* sums = reinterpret_cast<CellSum*> (cellSums.ptr<double> (0));
    const auto& weights = alphaWeights();
    const ByteLab& t = byteLab();
    // A cell's pixels are met row by row, each row from left to right, as one by one.
    const auto weightedCell = [&] (const Cell& cell)
    {
        CellSum s { 0.0, 0.0, 0.0, 0.0 };
        for (int r = cell.top; r < cell.bottom; ++r)
        {
            const uint8_t* row = source.ptr<uint8_t> (r);
            const uint8_t* labRow = lab.ptr<uint8_t> (r);
            for (int c = cell.left; c < cell.right; ++c)
                if (const uint8_t alpha = row[c * 4 + 3]; alpha != 0)
                {
                    const double w = weights[alpha];
                    const Point p = pointOf (t, labRow + c * 3);
                    s.weight += w;
                    s.l += w * p.l;
                    s.a += w * p.a;
                    s.b += w * p.b;
                }
        }
        return s;
    };
    // A cell whose visible pixels are all opaque (the usual case) has weights of 1, whose products are
    // exact and whose sums, like those of the a* and b* integers, are the integer counts and sums; only
    // L* needs its sum in double. A cell with any other alpha is summed again with its weights.
    // The cells of a label row are summed together, source row by source row: each still meets its
    // pixels row by row, left to right, and one cell's L* sum does not wait on another's.
    struct OpaqueSums
    {
        std::vector<double> l;
        std::vector<int64_t> count, a, b;
        std::vector<uint8_t> weighted;
    };
    const auto sumOpaque = [&] (int j, OpaqueSums& sum)
    {
        const int* labelRow = labels.ptr<int> (j);
        const size_t n = (size_t) labels.cols;
        sum.l.assign (n, 0.0);
        sum.count.assign (n, 0);
        sum.a.assign (n, 0);
        sum.b.assign (n, 0);
        sum.weighted.assign (n, 0);
        for (int r = bands.rows[(size_t) j]; r < bands.rows[(size_t) j + 1]; ++r)
        {
            const uint8_t* row = source.ptr<uint8_t> (r);
            const uint8_t* labRow = lab.ptr<uint8_t> (r);
            for (size_t lc = 0; lc < n; ++lc)
            {
                if (labelRow[lc] < 0)
                    continue;
                double l = sum.l[lc];
                int64_t count = sum.count[lc], a = sum.a[lc], b = sum.b[lc];
                bool weighted = sum.weighted[lc] != 0;
                for (int c = bands.columns[lc]; c < bands.columns[lc + 1]; ++c)
                {
                    const uint8_t alpha = row[c * 4 + 3];
                    if (alpha == 0)
                        continue;
                    const uint8_t* lab8 = labRow + c * 3;
                    l += t.l[lab8[0]];
                    a += lab8[1];
                    b += lab8[2];
                    ++count;
                    weighted = weighted || alpha != 255;
                }
                sum.l[lc] = l;
                sum.count[lc] = count;
                sum.a[lc] = a;
                sum.b[lc] = b;
                sum.weighted[lc] = weighted;
            }
        }
    };
    // Larger jobs here: each conversion call sets up its own coefficients.
    parallelForRows (labels.rows, rowsForPixels (source.cols * 4, 1 << 17), [&] (int firstBand, int endBand)
    {
        cv::Mat jobLab = lab.rowRange (bands.rows[(size_t) firstBand], bands.rows[(size_t) endBand]);
        StylizedLab::convert (source.rowRange (bands.rows[(size_t) firstBand], bands.rows[(size_t) endBand]), jobLab);
        OpaqueSums opaque;
        for (int j = firstBand; j < endBand; ++j)
        {
            CellSum* cellRow = sums + (size_t) j * (size_t) labels.cols;
            uint8_t* visibleRow = cellVisible.ptr<uint8_t> (j);
            std::fill (cellRow, cellRow + labels.cols, CellSum { 0.0, 0.0, 0.0, 0.0 });
            sumOpaque (j, opaque);
            forCellsOfLabelRow (j, labels, bands, [&] (int lc, const Cell& cell)
            {
                const int64_t count = opaque.count[(size_t) lc];
                cellRow[lc] = { (double) count, opaque.l[(size_t) lc], (double) (opaque.a[(size_t) lc] - 128 * count),
                                (double) (opaque.b[(size_t) lc] - 128 * count) };
                visibleRow[lc] = count == (int64_t) (cell.bottom - cell.top) * (cell.right - cell.left);
                if (opaque.weighted[(size_t) lc])
                    cellRow[lc] = weightedCell (cell);
            });
        }
    });
    // Each job adds the cells of its own range of regions, scanning them all in row-major order.
    const int* allLabels = labels.ptr<int> (0);
    const size_t cells = labels.total();
    const int threads = std::max (1, cv::getNumThreads());
    parallelForRows (regionCount, (regionCount + threads - 1) / threads, [&] (int firstRegion, int endRegion)
    {
        const auto add = [&] (size_t i)
        {
            const int label = allLabels[i];
            if (label < firstRegion || label >= endRegion || sums[i].weight == 0.0)
                return;
            RegionStatistic& s = result.regions[(size_t) label];
            s.weight += sums[i].weight;
            s.meanL += sums[i].l;
            s.meanA += sums[i].a;
            s.meanB += sums[i].b;
        };
        size_t i = 0;
#if defined(__SSE2__)
        // Most labels belong to other jobs: blocks of eight without one of this job's are skipped.
        const __m128i below = _mm_set1_epi32 (firstRegion - 1), above = _mm_set1_epi32 (endRegion);
        const auto inRange = [&] (const int* p)
        {
            const __m128i v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
            return _mm_and_si128 (_mm_cmpgt_epi32 (v, below), _mm_cmplt_epi32 (v, above));
        };
        for (; i + 8 <= cells; i += 8)
            if (_mm_movemask_epi8 (_mm_or_si128 (inRange (allLabels + i), inRange (allLabels + i + 4))) != 0)
                for (size_t k = i; k < i + 8; ++k)
                    add (k);
#endif
        for (; i < cells; ++i)
            add (i);
    });
    cellSums.release();
    for (auto& s : result.regions)
        if (s.weight > 0.0)
        {
            s.meanL /= s.weight;
            s.meanA /= s.weight;
            s.meanB /= s.weight;
        }

    // Pass 2: the pixel nearest to its region's mean. Each label row keeps the best of every run of
    // equal labels; (distance, row, column) is a total order, so any order of reduction gives the same
    // winners.
    std::vector<std::vector<std::pair<int, CellBest>>> rowRuns ((size_t) labels.rows);
    parallelForRows (labels.rows, rowsPerJob, [&] (int firstBand, int endBand)
    {
        std::vector<CellBest> rowBest ((size_t) labels.cols);
        for (int j = firstBand; j < endBand; ++j)
        {
            const int* labelRow = labels.ptr<int> (j);
            const uint8_t* visibleRow = cellVisible.ptr<uint8_t> (j);
            std::fill (rowBest.begin(), rowBest.end(), CellBest {});
            // Row by row through the band, each row's cells from left to right, as one by one.
            for (int r = bands.rows[(size_t) j]; r < bands.rows[(size_t) j + 1]; ++r)
            {
                const uint8_t* row = source.ptr<uint8_t> (r);
                const uint8_t* labRow = lab.ptr<uint8_t> (r);
                forCellsOfLabelRow (j, labels, bands, [&] (int lc, const Cell& cell)
                {
                    const Point mean = meanOf (result.regions[(size_t) labelRow[lc]]);
                    // Without branches on the distances, which are as good as random.
                    double bestDistance = rowBest[(size_t) lc].distance;
                    int bestColumn = -1;
                    const auto consider = [&] (int c)
                    {
                        const double d = distance (pointOf (t, labRow + c * 3), mean);
                        const bool better = d < bestDistance;
                        bestDistance = better ? d : bestDistance;
                        bestColumn = better ? c : bestColumn;
                    };
                    if (visibleRow[lc] != 0)
                        for (int c = cell.left; c < cell.right; ++c)
                            consider (c);
                    else
                        for (int c = cell.left; c < cell.right; ++c)
                            if (row[c * 4 + 3] != 0)
                                consider (c);
                    if (bestColumn >= 0)
                        rowBest[(size_t) lc] = { bestDistance, r, bestColumn };
                });
            }
            auto& runs = rowRuns[(size_t) j];
            for (int i = 0; i < labels.cols; ++i)
            {
                const CellBest& cell = rowBest[(size_t) i];
                if (labelRow[i] < 0 || cell.row < 0)
                    continue;
                if (runs.empty() || runs.back().first != labelRow[i])
                    runs.push_back ({ labelRow[i], cell });
                else if (isBetter (cell, runs.back().second))
                    runs.back().second = cell;
            }
        }
    });
    std::vector<CellBest> winners ((size_t) regionCount);
    for (const auto& runs : rowRuns)
        for (const auto& [label, cell] : runs)
            if (isBetter (cell, winners[(size_t) label]))
                winners[(size_t) label] = cell;
    for (int k = 0; k < regionCount; ++k)
    {
        const CellBest& w = winners[(size_t) k];
        if (w.row < 0)
            continue;
        const uint8_t* pixel = source.ptr<uint8_t> (w.row) + w.column * 4;
        const Point p = pointOf (t, lab.ptr<uint8_t> (w.row) + w.column * 3);
        RegionStatistic& s = result.regions[(size_t) k];
        s.representativeColor = { pixel[0], pixel[1], pixel[2] };
        s.representativeL = p.l;
        s.representativeA = p.a;
        s.representativeB = p.b;
    }
    return result;
}

RegionColorGrouping::Result RegionColorGrouping::group (const Statistics& statistics, unsigned colorCount)
{
    Result result;
    result.requestedColorCount = colorCount;
    if (! statistics.error.empty())
    {
        result.error = statistics.error;
        return result;
    }
    if (colorCount < 1 || colorCount > 256)
    {
        result.error = badColorCount;
        return result;
    }
    const auto& regions = statistics.regions;
    const int count = (int) regions.size();
    result.regionColor.assign ((size_t) count, -1);
    for (const auto& s : regions)
    {
        const double meanSum = s.meanL * s.meanL + s.meanA * s.meanA + s.meanB * s.meanB;
        const double representativeSum = s.representativeL * s.representativeL + s.representativeA * s.representativeA
                                          + s.representativeB * s.representativeB;
        if (! std::isfinite (s.weight) || s.weight < 0.0 || ! std::isfinite (meanSum) || ! std::isfinite (representativeSum))
        {
            result.error = badStatistics;
            return result;
        }
    }
    std::vector<int> active;
    for (int i = 0; i < count; ++i)
        if (regions[(size_t) i].weight != 0.0)
            active.push_back (i);
    if (active.empty())
        return result;

    // Farthest-point seeding from the heaviest region's mean.
    std::vector<Point> centres;
    int heaviest = active.front();
    for (int i : active)
        if (regions[(size_t) i].weight > regions[(size_t) heaviest].weight)
            heaviest = i;
    centres.push_back (meanOf (regions[(size_t) heaviest]));
    std::vector<double> farthest ((size_t) count, largest);
    for (size_t seen = 0;;)
    {
        for (int i : active)
            for (size_t c = seen; c < centres.size(); ++c)
                farthest[(size_t) i] = std::min (farthest[(size_t) i], distance (meanOf (regions[(size_t) i]), centres[c]));
        seen = centres.size();
        int chosen = -1;
        for (int i : active)
            if (farthest[(size_t) i] > 1e-6 && (chosen < 0 || farthest[(size_t) i] > farthest[(size_t) chosen]))
                chosen = i;
        if (chosen < 0 || centres.size() >= colorCount)
            break;
        centres.push_back (meanOf (regions[(size_t) chosen]));
    }

    // Weighted k-means over the active regions.
    const int activeCount = (int) active.size();
    std::vector<int> assignment ((size_t) activeCount, -1);
    const auto assign = [&]
    {
        std::vector<char> changed ((size_t) activeCount, 0);
        parallelForRows (activeCount, std::max (1, 4096 / (int) centres.size()), [&] (int first, int end)
        {
            for (int k = first; k < end; ++k)
            {
                const Point p = meanOf (regions[(size_t) active[(size_t) k]]);
                int best = -1;
                double bestDistance = largest;
                for (size_t c = 0; c < centres.size(); ++c)
                {
                    const double d = distance (p, centres[c]);
                    if (d < bestDistance)
                    {
                        bestDistance = d;
                        best = (int) c;
                    }
                }
                changed[(size_t) k] = best != assignment[(size_t) k];
                assignment[(size_t) k] = best;
            }
        });
        for (char c : changed)
            if (c)
                return true;
        return false;
    };
    for (int updates = 0; updates < 12 && assign(); ++updates)
    {
        std::vector<Point> sums (centres.size());
        std::vector<double> weights (centres.size(), 0.0);
        for (int k = 0; k < activeCount; ++k)
        {
            const int c = assignment[(size_t) k];
            if (c < 0)
                continue;
            const auto& s = regions[(size_t) active[(size_t) k]];
            sums[(size_t) c].l += s.weight * s.meanL;
            sums[(size_t) c].a += s.weight * s.meanA;
            sums[(size_t) c].b += s.weight * s.meanB;
            weights[(size_t) c] += s.weight;
        }
        for (size_t c = 0; c < centres.size(); ++c)
            if (weights[c] > 0.0)
                centres[c] = { sums[c].l / weights[c], sums[c].a / weights[c], sums[c].b / weights[c] };
    }
    assign();

    // Each centre's colour: the representative of its member nearest to it.
    std::vector<int> representative (centres.size(), -1);
    std::vector<double> representativeDistance (centres.size(), largest);
    for (int k = 0; k < activeCount; ++k)
    {
        const int c = assignment[(size_t) k];
        if (c < 0)
            continue;
        const double d = distance (representativeOf (regions[(size_t) active[(size_t) k]]), centres[(size_t) c]);
        if (d < representativeDistance[(size_t) c])
        {
            representativeDistance[(size_t) c] = d;
            representative[(size_t) c] = active[(size_t) k];
        }
    }
    std::vector<int> paletteIndex (centres.size(), -1);
    for (size_t c = 0; c < centres.size(); ++c)
    {
        if (representative[c] < 0)
            continue;
        const Rgb colour = regions[(size_t) representative[c]].representativeColor;
        for (size_t earlier = 0; earlier < c && paletteIndex[c] < 0; ++earlier)
            if (paletteIndex[earlier] >= 0 && result.palette[(size_t) paletteIndex[earlier]] == colour)
                paletteIndex[c] = paletteIndex[earlier];
        if (paletteIndex[c] < 0)
        {
            paletteIndex[c] = (int) result.palette.size();
            result.palette.push_back (colour);
            result.colorRegions.emplace_back();
        }
    }
    for (int k = 0; k < activeCount; ++k)
    {
        const int c = assignment[(size_t) k];
        if (c < 0 || paletteIndex[(size_t) c] < 0)
            continue;
        const int region = active[(size_t) k];
        result.regionColor[(size_t) region] = paletteIndex[(size_t) c];
        result.colorRegions[(size_t) paletteIndex[(size_t) c]].push_back (region);
    }
    return result;
}
