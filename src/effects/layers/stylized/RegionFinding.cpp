#include "effects/layers/stylized/RegionFinding.h"

#include "effects/layers/stylized/RecentEntries.h"
#include "imaging/buffers/HugePageMatAllocator.h"
#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace StylizedRegions
{
    namespace
    {
        constexpr float largestFloat = std::numeric_limits<float>::max();

        // What one run of equally labelled pixels of a row adds to its region.
        struct RegionRun
        {
            int label = -1;
            int64_t count = 0, l = 0, a = 0, b = 0;
        };

        // A region's totals of the same.
        struct RegionTotal
        {
            int64_t count, l, a, b;
        };

        float meanDistance (const FoundRegion& p, const FoundRegion& q) noexcept
        {
            return StylizedLab::distance ({ p.meanL, p.meanA, p.meanB }, { q.meanL, q.meanA, q.meanB });
        }
    }

    RegionForest::RegionForest (cv::Mat& labelMap)
        : labels (labelMap), parents (HugePageMatAllocator::zeroed (labelMap.size(), CV_32SC1)), parent (parents.ptr<int> (0))
    {
    }

    int RegionForest::find (int i) noexcept
    {
        while (parent[(size_t) i] != i)
        {
            parent[(size_t) i] = parent[(size_t) parent[(size_t) i]];
            i = parent[(size_t) i];
        }
        return i;
    }

    // The root without shortening the path: safe while other strips read the forest.
    int RegionForest::rootOf (int i) const noexcept
    {
        while (parent[(size_t) i] != i)
            i = parent[(size_t) i];
        return i;
    }

    void RegionForest::unite (int a, int b) noexcept
    {
        a = find (a);
        b = find (b);
        if (a < b)
            parent[(size_t) b] = a;
        else if (b < a)
            parent[(size_t) a] = b;
    }

    void RegionForest::uniteStrip (int top, int bottom) noexcept
    {
        const int w = labels.cols;
        const int* q = labels.ptr<int> (0);
        // Where the pixel above, its left neighbour and the one above that all share the pixel's label,
        // the two above were joined already, and the one above-left to the left neighbour.
        for (int y = top; y < bottom; ++y)
            for (int x = 0, i = y * w; x < w; ++x, ++i)
            {
                parent[(size_t) i] = i;
                if (q[i] < 0)
                    continue;
                const bool sameAsLeft = x > 0 && q[i - 1] == q[i];
                if (sameAsLeft)
                    unite (i - 1, i);
                if (y > top && q[i - w] == q[i] && ! (sameAsLeft && q[i - w - 1] == q[i]))
                    unite (i - w, i);
            }
    }

    // The sums are exact in any order: the L* terms are floats of at least 2^-2, so multiples of 2^-25,
    // a* and b* are integers, and a region of at most 2^20 pixels sums to less than 2^27.
    FoundRegions RegionForest::number (const cv::Mat& lab, const cv::Mat& workMask)
    {
        const int w = labels.cols, h = labels.rows;
        int* label = labels.ptr<int> (0);
        const uint8_t* lab8 = lab.ptr<uint8_t> (0);
        const int strips = (h + stripRows - 1) / stripRows;
        const auto forStrips = [&] (auto&& body)
        {
            parallelForRows (strips, 1, [&] (int first, int end)
            {
                for (int s = first; s < end; ++s)
                    body (s, s * stripRows, std::min (h, (s + 1) * stripRows));
            });
        };
        // Across the strips' borders. Where both left neighbours carry the same label, the pair beside
        // was joined already and each pixel is joined to its left neighbour.
        for (int y = stripRows; y < h; y += stripRows)
            for (int x = 0, i = y * w; x < w; ++x, ++i)
                if (label[i] >= 0 && label[i - w] == label[i]
                    && ! (x > 0 && label[i - 1] == label[i] && label[i - w - 1] == label[i]))
                    unite (i - w, i);

        // Every pixel's root, and each strip's roots in scan order. A pixel of its left neighbour's
        // quantised label was united with it, so it takes the same root without a walk.
        std::vector<std::vector<int>> roots ((size_t) strips);
        forStrips ([&] (int s, int top, int bottom)
        {
            std::vector<int> own;
            for (int y = top; y < bottom; ++y)
            {
                int leftQuantised = -1, leftRoot = -1;
                for (int i = y * w; i < (y + 1) * w; ++i)
                {
                    const int quantised = label[i];
                    const int root = quantised < 0 ? -1 : quantised == leftQuantised ? leftRoot : rootOf (i);
                    leftQuantised = quantised;
                    leftRoot = root;
                    label[i] = root;
                    if (root == i)
                        own.push_back (i);
                }
            }
            roots[(size_t) s] = std::move (own);
        });
        // A region is numbered by the roots of the strips before its own and its place among its
        // strip's roots; the forest is done with, so each root's entry takes its number.
        std::vector<int> firstNumber ((size_t) strips + 1, 0);
        for (int s = 0; s < strips; ++s)
            firstNumber[(size_t) s + 1] = firstNumber[(size_t) s] + (int) roots[(size_t) s].size();
        forStrips ([&] (int s, int, int)
        {
            int k = firstNumber[(size_t) s];
            for (const int root : roots[(size_t) s])
                parent[(size_t) root] = k++;
        });

        FoundRegions found;
        found.count = (size_t) firstNumber.back();
        found.regions.reset (new FoundRegion[found.count]);
        FoundRegion* regions = found.regions.get();
        const uint8_t* side = workMask.empty() ? nullptr : workMask.ptr<uint8_t> (0);
        // L* terms in units of 2^-25 (exact, see above) and a*, b* as integers, so any order of adding
        // gives the totals exactly. Each strip adds the runs of the regions that begin in it straight
        // into their totals and keeps the other runs for after.
        std::array<int64_t, 256> lUnits {};
        for (int v = 0; v < 256; ++v)
        {
            const uint8_t bytes[3] = { (uint8_t) v, 128, 128 };
            lUnits[(size_t) v] = (int64_t) std::ldexp ((double) StylizedLab::fromBytes (bytes).l, 25);
        }
        // Left uninitialised here: each strip clears the totals of its own regions.
        std::unique_ptr<RegionTotal[]> totals (new RegionTotal[found.count]);
        std::vector<std::vector<RegionRun>> carried ((size_t) strips);
        const auto addRun = [&] (const RegionRun& run)
        {
            RegionTotal& total = totals[(size_t) run.label];
            total.count += run.count;
            total.l += run.l;
            total.a += run.a;
            total.b += run.b;
        };
        forStrips ([&] (int s, int top, int bottom)
        {
            const int own = firstNumber[(size_t) s], ownEnd = firstNumber[(size_t) s + 1];
            std::fill (totals.get() + own, totals.get() + ownEnd, RegionTotal { 0, 0, 0, 0 });
            std::vector<RegionRun> later;
            const auto flush = [&] (const RegionRun& run)
            {
                if (run.label >= own && run.label < ownEnd)
                    addRun (run);
                else
                    later.push_back (run);
            };
            for (int y = top; y < bottom; ++y)
            {
                RegionRun run;
                int runRoot = -1;
                for (int i = y * w; i < (y + 1) * w; ++i)
                {
                    const int root = label[i];
                    if (root < 0)
                        continue;
                    if (root != runRoot)
                    {
                        if (run.label >= 0)
                            flush (run);
                        runRoot = root;
                        run = { parent[(size_t) root], 0, 0, 0, 0 };
                        // A region's root is its first pixel, so its run starts there.
                        if (root == i)
                            regions[(size_t) run.label].side = side == nullptr || side[i] >= 128 ? 1 : 0;
                    }
                    label[i] = run.label;
                    const uint8_t* p = lab8 + i * 3;
                    ++run.count;
                    run.l += lUnits[p[0]];
                    run.a += p[1] - 128;
                    run.b += p[2] - 128;
                }
                if (run.label >= 0)
                    flush (run);
            }
            carried[(size_t) s] = std::move (later);
        });
        for (const auto& runs : carried)
            for (const RegionRun& run : runs)
                addRun (run);
        parallelForRows ((int) found.count, 4096, [&] (int first, int end)
        {
            for (int k = first; k < end; ++k)
            {
                const RegionTotal& total = totals[(size_t) k];
                FoundRegion& region = regions[(size_t) k];
                region.pixelCount = (int32_t) total.count;
                const double count = region.pixelCount;
                region.meanL = (float) (std::ldexp ((double) total.l, -25) / count);
                region.meanA = (float) ((double) total.a / count);
                region.meanB = (float) ((double) total.b / count);
            }
        });
        return found;
    }

    std::vector<StylizedRenderer::SimplifiedRegion> mergeSmallRegions (const FoundRegions& found, cv::Mat& labels,
                                                                       const StylizedRenderer::SimplificationParameters& parameters)
    {
        const FoundRegion* regions = found.regions.get();
        const int count = (int) found.count;
        std::vector<int> candidate ((size_t) count, -1);
        std::vector<float> candidateDistance ((size_t) count, largestFloat);
        // The pairs of neighbours that may merge, with their distances, are found by strips of rows in
        // parallel; the strips' lists, in scan order, then keep each small region's nearest candidate
        // (the first on a tie). A strip folds the offers to a region it met lately into one, the first
        // nearest of them, so its list keeps the order of the first offers it folds.
        struct Offer
        {
            int a, b;
            float d;
        };
        struct SmallRegionOf
        {
            int operator() (const Offer& o) const noexcept { return o.a; }
        };
        using RecentOffers = RecentEntries<Offer, SmallRegionOf>;
        const auto offer = [&] (int a, int b, std::vector<Offer>& offers, RecentOffers& folded)
        {
            const auto& ra = regions[(size_t) a];
            const auto& rb = regions[(size_t) b];
            if (ra.pixelCount >= parameters.minArea || ra.side != rb.side
                || ! (rb.pixelCount > ra.pixelCount || (rb.pixelCount == ra.pixelCount && b < a)))
                return;
            const Offer made { a, b, meanDistance (ra, rb) };
            Offer& kept = offers[folded.entryFor (offers, a, made)];
            if (made.d < kept.d)
                kept = made;
        };
        const int w = labels.cols, h = labels.rows;
        constexpr int stripRows = 32;
        const int strips = (h + stripRows - 1) / stripRows;
        std::vector<std::vector<Offer>> offers ((size_t) strips);
        parallelForRows (strips, 1, [&] (int first, int end)
        {
            for (int s = first; s < end; ++s)
            {
                // Filled locally and stored once: neighbouring strips' lists share cache lines.
                std::vector<Offer> list;
                RecentOffers folded;
                for (int y = s * stripRows; y < std::min (h, (s + 1) * stripRows); ++y)
                {
                    const int* row = labels.ptr<int> (y);
                    const int* below = y + 1 < h ? labels.ptr<int> (y + 1) : nullptr;
                    for (int x = 0; x < w; ++x)
                    {
                        const int l = row[x];
                        if (l < 0)
                            continue;
                        if (x + 1 < w && row[x + 1] >= 0 && row[x + 1] != l)
                        {
                            offer (l, row[x + 1], list, folded);
                            offer (row[x + 1], l, list, folded);
                        }
                        if (below != nullptr && below[x] >= 0 && below[x] != l)
                        {
                            offer (l, below[x], list, folded);
                            offer (below[x], l, list, folded);
                        }
                    }
                }
                offers[(size_t) s] = std::move (list);
            }
        });
        for (const auto& list : offers)
            for (const auto& o : list)
                if (o.d < candidateDistance[(size_t) o.a])
                {
                    candidateDistance[(size_t) o.a] = o.d;
                    candidate[(size_t) o.a] = o.b;
                }

        std::vector<int> parent ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            const bool merges = candidate[(size_t) i] >= 0
                                && (parameters.mergeAlways || candidateDistance[(size_t) i] < parameters.mergeThreshold);
            parent[(size_t) i] = merges ? candidate[(size_t) i] : i;
        }
        const auto root = [&] (int i)
        {
            int r = i;
            while (parent[(size_t) r] != r)
                r = parent[(size_t) r];
            while (parent[(size_t) i] != r)
                i = std::exchange (parent[(size_t) i], r);
            return r;
        };
        std::vector<int> newIndex ((size_t) count, -1);
        std::vector<double> sums;
        std::vector<StylizedRenderer::SimplifiedRegion> merged;
        for (int i = 0; i < count; ++i)
        {
            const int r = root (i);
            if (newIndex[(size_t) r] < 0)
            {
                newIndex[(size_t) r] = (int) merged.size();
                merged.push_back ({ 0, 1, 0.0f, 0.0f, 0.0f });
                sums.insert (sums.end(), { 0.0, 0.0, 0.0 });
            }
            const int k = newIndex[(size_t) r];
            const auto& region = regions[(size_t) i];
            merged[(size_t) k].pixelCount += region.pixelCount;
            merged[(size_t) k].side = region.side;
            sums[(size_t) k * 3] += (double) region.meanL * region.pixelCount;
            sums[(size_t) k * 3 + 1] += (double) region.meanA * region.pixelCount;
            sums[(size_t) k * 3 + 2] += (double) region.meanB * region.pixelCount;
        }
        for (size_t k = 0; k < merged.size(); ++k)
        {
            const double total = merged[k].pixelCount;
            merged[k].meanL = (float) (sums[k * 3] / total);
            merged[k].meanA = (float) (sums[k * 3 + 1] / total);
            merged[k].meanB = (float) (sums[k * 3 + 2] / total);
        }
        for (int i = 0; i < count; ++i)
            newIndex[(size_t) i] = newIndex[(size_t) root (i)];
        forRows (wholeSpan (w, h), [&] (int y)
        {
            int* label = labels.ptr<int> (y);
            for (int x = 0; x < w; ++x)
                if (label[x] >= 0)
                    label[x] = newIndex[(size_t) label[x]];
        });
        return merged;
    }
}
