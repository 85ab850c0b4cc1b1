#include "effects/layers/stylized/RegionColorGrouping.h"

#include "effects/layers/stylized/RecentEntries.h"
#include "effects/layers/stylized/StylizedCells.h"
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

    // What the source pixels that read one label pixel add up to, and which of them lies nearest to
    // its region's mean.
    struct CellSum
    {
        double weight, l, a, b;

        void add (const CellSum& s) noexcept
        {
            weight += s.weight;
            l += s.l;
            a += s.a;
            b += s.b;
        }
    };
    struct CellBest
    {
        double distance = largest;
        int row = -1, column = -1;
    };

    // True when every label of a row lies in -1 .. count - 1.
    bool rowInRange (const int* row, int width, int count) noexcept
    {
        bool ok = true;
        for (int i = 0; i < width; ++i)
            ok &= row[i] >= -1 && row[i] < count;
        return ok;
    }

    // The source rectangle of a cell: the rows and columns of the source that read one label pixel.
    struct Cell
    {
        int top, bottom, left, right;
    };

    // visit (column, cell) for every labelled column of label row j, in order.
    template <typename Visit>
    void forCellsOfLabelRow (int j, const cv::Mat& labels, const StylizedCells::Grid& grid, Visit&& visit)
    {
        const int* labelRow = labels.ptr<int> (j);
        for (int lc = 0; lc < labels.cols; ++lc)
            if (labelRow[lc] >= 0)
                visit (lc, Cell { grid.rows[(size_t) j], grid.rows[(size_t) j + 1], grid.columns[(size_t) lc],
                                  grid.columns[(size_t) lc + 1] });
    }

    // What a run of equally labelled cells along a label row adds to its region: the byte totals of
    // its opaque cells, which add up exactly in any order, and apart from them the weighted sums of
    // its other cells (most photos have none), added in row-major order.
    struct ByteRun
    {
        int label;
        int64_t count, l, a, b;
    };
    struct WeightedRun
    {
        int label;
        CellSum sum;
    };
    struct JobRuns
    {
        std::vector<ByteRun> bytes;
        std::vector<WeightedRun> weighted;
    };

    // A job folds the runs of a label it met lately into one entry: only for totals that do not
    // depend on the order they are made in (integer sums, the least in a total order).
    struct LabelOfRun
    {
        int operator() (const ByteRun& run) const noexcept { return run.label; }
        int operator() (const std::pair<int, CellBest>& run) const noexcept { return run.first; }
    };
    template <typename Run>
    using RecentLabels = RecentEntries<Run, LabelOfRun>;

    // (distance, row, column) order: a total order, so the nearest pixel does not depend on the order
    // in which candidates are met.
    bool isBetter (const CellBest& p, const CellBest& q) noexcept
    {
        return p.distance < q.distance || (p.distance == q.distance && (p.row < q.row || (p.row == q.row && p.column < q.column)));
    }
}

RegionColorGrouping::Statistics RegionColorGrouping::computeStatistics (const cv::Mat& source, const cv::Mat& labels,
                                                                       int regionCount,
                                                                       const StylizedLab::ConvertedImage* convertedSource)
{
    Statistics result;
    if (source.empty() || source.dims != 2 || source.type() != CV_8UC4 || labels.empty() || labels.dims != 2
        || labels.type() != CV_32SC1 || labels.cols > source.cols || labels.rows > source.rows || regionCount < 0
        || (size_t) regionCount > labels.total())
    {
        result.error = invalidInput;
        return result;
    }
    if (regionCount == 0)
    {
        for (int j = 0; j < labels.rows; ++j)
            if (! rowInRange (labels.ptr<int> (j), labels.cols, 0))
            {
                result.error = labelsOutOfRange;
                return result;
            }
        return result;
    }

    const auto grid = StylizedCells::Grid::over (source.size(), labels.size());
    const int cellColumns = labels.cols;

    // Pass 1: each label pixel (a cell) sums the source pixels that read it. A cell whose pixels are
    // all opaque (the usual case) has weights of 1: its weight is its area and its sums are integer
    // sums of the L*a*b* bytes, L* scaled once at the end. A cell with any other alpha is summed pixel
    // by pixel with its weights, in the order one by one would meet them. The byte totals of runs of
    // equal labels add up exactly in any order; the weighted sums are kept run by run in row-major
    // order and added in that order, so the sums do not depend on how the rows were shared out. Each
    // source row is converted to L*a*b* once and kept for pass 2; a converted source may bring its
    // cells' byte totals along.
    const bool converted = convertedSource != nullptr && convertedSource->isFor (source);
    const bool cellsSummed = converted && convertedSource->cellSums.size() == labels.size()
                             && convertedSource->cellSums.type() == CV_16UC4;
    const cv::Mat lab = converted ? convertedSource->lab : HugePageMatAllocator::zeroed (source.size(), CV_8UC3);
    const uint8_t* opaqueRows = converted ? convertedSource->opaqueRows.data() : nullptr;
    // 1 where every pixel of the cell is opaque: pass 2 then reads no alpha there.
    cv::Mat cellOpaque = HugePageMatAllocator::zeroed (labels.size(), CV_8UC1);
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
    // Adds the runs of label row j to its job's from its cells' totals: cell (lc) gives 1 when all its
    // pixels are opaque and its L, a, b byte totals. The weighted sums keep their row-major order.
    const auto addRunsOfLabelRow = [&] (int j, JobRuns& runs, RecentLabels<ByteRun>& recent, auto&& cellTotals)
    {
        const int* labelRow = labels.ptr<int> (j);
        uint8_t* opaqueRow = cellOpaque.ptr<uint8_t> (j);
        int label = -1;
        size_t entry = 0;
        bool weightedOpen = false;
        forCellsOfLabelRow (j, labels, grid, [&] (int lc, const Cell& cell)
        {
            if (labelRow[lc] != label)
            {
                label = labelRow[lc];
                entry = recent.entryFor (runs.bytes, label, { label, 0, 0, 0, 0 });
                weightedOpen = false;
            }
            int64_t l = 0, a = 0, b = 0;
            if (cellTotals (lc, l, a, b))
            {
                ByteRun& run = runs.bytes[entry];
                run.count += (int64_t) (cell.bottom - cell.top) * (cell.right - cell.left);
                run.l += l;
                run.a += a;
                run.b += b;
                opaqueRow[lc] = 1;
                return;
            }
            if (! weightedOpen)
            {
                runs.weighted.push_back ({ label, { 0.0, 0.0, 0.0, 0.0 } });
                weightedOpen = true;
            }
            runs.weighted.back().sum.add (weightedCell (cell));
        });
    };
    // Each job's runs, kept at its first label row.
    std::vector<JobRuns> sumRuns ((size_t) labels.rows);
    // Labels are checked as each row is summed; a row out of range is left unsummed.
    std::atomic<bool> inRange { true };
    const auto checkedRow = [&] (int j)
    {
        if (rowInRange (labels.ptr<int> (j), labels.cols, regionCount))
            return true;
        inRange.store (false, std::memory_order_relaxed);
        return false;
    };
    parallelForRows (labels.rows, rowsForPixels (source.cols * 4, 1 << 17), [&] (int firstBand, int endBand)
    {
        JobRuns& runs = sumRuns[(size_t) firstBand];
        RecentLabels<ByteRun> recent;
        if (cellsSummed)
        {
            for (int j = firstBand; j < endBand; ++j)
            {
                if (! checkedRow (j))
                    continue;
                const uint16_t* totals = convertedSource->cellSums.ptr<uint16_t> (j);
                addRunsOfLabelRow (j, runs, recent, [&] (int lc, int64_t& l, int64_t& a, int64_t& b)
                {
                    const uint16_t* cell = totals + lc * 4;
                    l = cell[0];
                    a = cell[1];
                    b = cell[2];
                    return cell[3] != 0;
                });
            }
            return;
        }
        if (! converted)
        {
            cv::Mat jobLab = lab.rowRange (grid.rows[(size_t) firstBand], grid.rows[(size_t) endBand]);
            StylizedLab::convert (source.rowRange (grid.rows[(size_t) firstBand], grid.rows[(size_t) endBand]), jobLab);
        }
        StylizedCells::ColumnSums columns (source.cols);
        for (int j = firstBand; j < endBand; ++j)
        {
            if (! checkedRow (j))
                continue;
            const int* labelRow = labels.ptr<int> (j);
            StylizedCells::sumLabelRow (source, lab, opaqueRows, grid, j, columns, [&] (int lc) { return labelRow[lc] >= 0; });
            addRunsOfLabelRow (j, runs, recent, [&] (int lc, int64_t& l, int64_t& a, int64_t& b)
            {
                const size_t i = (size_t) lc;
                l = columns.l[i];
                a = columns.a[i];
                b = columns.b[i];
                return columns.opaque[i] != 0;
            });
        }
    });
    if (! inRange.load())
    {
        result.error = labelsOutOfRange;
        return result;
    }
    result.regions.assign ((size_t) regionCount, RegionStatistic {});
    {
        struct Total
        {
            int64_t count = 0, l = 0, a = 0, b = 0;
            CellSum weighted { 0.0, 0.0, 0.0, 0.0 };
        };
        std::vector<Total> totals ((size_t) regionCount);
        for (const auto& runs : sumRuns)
        {
            for (const ByteRun& run : runs.bytes)
            {
                Total& total = totals[(size_t) run.label];
                total.count += run.count;
                total.l += run.l;
                total.a += run.a;
                total.b += run.b;
            }
            for (const WeightedRun& run : runs.weighted)
                totals[(size_t) run.label].weighted.add (run.sum);
        }
        sumRuns = {};
        for (int k = 0; k < regionCount; ++k)
        {
            const Total& total = totals[(size_t) k];
            RegionStatistic& s = result.regions[(size_t) k];
            s.weight = (double) total.count + total.weighted.weight;
            if (! (s.weight > 0.0))
                continue;
            s.meanL = ((double) total.l * StylizedLab::lScaleExact + total.weighted.l) / s.weight;
            s.meanA = ((double) (total.a - 128 * total.count) + total.weighted.a) / s.weight;
            s.meanB = ((double) (total.b - 128 * total.count) + total.weighted.b) / s.weight;
        }
    }

    // Pass 2: the pixel nearest to its region's mean. Each run of equal labels along a label row is
    // searched as one rectangle of source pixels, row by row, each row from left to right, as one by
    // one, and each job keeps the best of each region it met; (distance, row, column) is a total
    // order, so any order of reduction gives the same winners.
    const auto nearestInRectangle = [&] (const Cell& cells, const Point& mean, bool opaque)
    {
        CellBest best;
        for (int r = cells.top; r < cells.bottom; ++r)
        {
            const uint8_t* row = source.ptr<uint8_t> (r);
            const uint8_t* labRow = lab.ptr<uint8_t> (r);
            // Without branches on the distances, which are as good as random.
            double bestDistance = best.distance;
            int bestColumn = -1;
            const auto consider = [&] (int c)
            {
                const double d = distance (pointOf (t, labRow + c * 3), mean);
                const bool better = d < bestDistance;
                bestDistance = better ? d : bestDistance;
                bestColumn = better ? c : bestColumn;
            };
            if (opaque)
                for (int c = cells.left; c < cells.right; ++c)
                    consider (c);
            else
                for (int c = cells.left; c < cells.right; ++c)
                    if (row[c * 4 + 3] != 0)
                        consider (c);
            if (bestColumn >= 0)
                best = { bestDistance, r, bestColumn };
        }
        return best;
    };
    const int rowsPerJob = rowsForPixels (source.cols * 4, 1 << 17);
    std::vector<std::vector<std::pair<int, CellBest>>> rowRuns ((size_t) labels.rows);
    // Bottom rows first: pass 1, converting the source itself, has just read them, so they are
    // likelier still in the cache.
    parallelForRows (labels.rows, rowsPerJob, [&] (int firstJobRow, int endJobRow)
    {
        const int firstBand = labels.rows - endJobRow, endBand = labels.rows - firstJobRow;
        auto& runs = rowRuns[(size_t) firstBand];
        RecentLabels<std::pair<int, CellBest>> recent;
        for (int j = firstBand; j < endBand; ++j)
        {
            const int* labelRow = labels.ptr<int> (j);
            const uint8_t* opaqueRow = cellOpaque.ptr<uint8_t> (j);
            for (int first = 0, end = 0; first < cellColumns; first = end)
            {
                const int label = labelRow[first];
                bool opaque = true;
                for (end = first; end < cellColumns && labelRow[end] == label; ++end)
                    opaque = opaque && opaqueRow[end] != 0;
                if (label < 0)
                    continue;
                const Cell cells { grid.rows[(size_t) j], grid.rows[(size_t) j + 1], grid.columns[(size_t) first],
                                   grid.columns[(size_t) end] };
                const CellBest best = nearestInRectangle (cells, meanOf (result.regions[(size_t) label]), opaque);
                if (best.row < 0)
                    continue;
                auto& kept = runs[recent.entryFor (runs, label, { label, best })].second;
                if (isBetter (best, kept))
                    kept = best;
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
