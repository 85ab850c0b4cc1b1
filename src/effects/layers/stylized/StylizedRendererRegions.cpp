/*
 * Turns an RGBA image into flat colour regions at a limited working size, with subject and
 * background kept apart. simplifyRegions runs the chain: the source is averaged into blocks,
 * transparent holes are filled, the picture is smoothed and converted to L*a*b*, and
 * buildColorCenters makes a palette for each side. quantise labels pixels by palette entry, the
 * forest and mergeSmallRegions turn those labels into regions, and extendSideLabels grows each
 * side's labels over the rest. The order is fixed, since each step reads what an earlier one
 * wrote. Parallel passes write to separate rows or strips and are joined in scan order.
 */
#include "effects/layers/stylized/StylizedRenderer.h"

#include "effects/layers/stylized/RegionFinding.h"
#include "effects/layers/stylized/StylizedCells.h"
#include "imaging/buffers/HugePageMatAllocator.h"
#include "imaging/filters/BandedBilateral.h"
#include "imaging/pixels/ParallelRows.h"

#include <opencv2/imgproc.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
    using Lab = StylizedLab::Lab;
    // Starting distance of a sample that has met no centre yet, so the first centre's distance
    // replaces it.
    constexpr float largestFloat = std::numeric_limits<float>::max();

    const char* const invalidInput = "Region simplification requires an RGBA image and an optional byte mask.";

    // An empty mask passes too: simplifyRegions then counts every valid pixel as subject.
    bool isByteMask (const cv::Mat& m) { return m.empty() || (m.dims == 2 && m.type() == CV_8UC1); }

    // Calls visit (neighbour index) for the 4-neighbours of pixel i = y * width + x in the order left,
    // right, up, down.
    template <typename Visit>
    void forNeighbours (int i, int x, int y, int width, int height, Visit&& visit)
    {
        // The edge tests stop a step from wrapping into another row: in an image 10 wide, pixel 10
        // starts row 1, and i - 1 would be pixel 9 at the far end of row 0.
        if (x > 0) visit (i - 1);
        if (x + 1 < width) visit (i + 1);
        if (y > 0) visit (i - width);
        if (y + 1 < height) visit (i + width);
    }

    // For callers that hold only the index, such as the growth queues. It costs a remainder and a
    // division that the longer form saves when x and y are already known.
    template <typename Visit>
    void forNeighbours (int i, int width, int height, Visit&& visit)
    {
        forNeighbours (i, i % width, i / width, width, height, std::forward<Visit> (visit));
    }

    // Adds each pixel's R * A, G * A, B * A and A of one source row to its column's sums.
    void addPremultipliedRow (const uint8_t* pixels, int cols, uint32_t* columns) noexcept
    {
        // Shared by both loops: the four-pixel loop leaves up to three pixels, and the plain loop
        // carries on from there, or does the whole row without SSE2.
        int c = 0;
#if defined(__SSE2__)
        // Two pixels of 16-bit lanes at a time: the colour lanes times their alpha (at most 65025), the
        // alpha lane times 1.
        const __m128i zero = _mm_setzero_si128();
        // _mm_set_epi16 lists the highest lane first, so the zeros fall on lanes 7 and 3, the
        // alpha lanes of the two pixels.
        const __m128i colourLanes = _mm_set_epi16 (0, -1, -1, -1, 0, -1, -1, -1);
        const __m128i alphaLanes = _mm_set_epi16 (1, 0, 0, 0, 1, 0, 0, 0);
        const auto addTwo = [&] (__m128i twoPixels, uint32_t* sums)
        {
            // 0xff selects lane 3 for every position, which spreads each pixel's alpha over its
            // own four lanes.
            const __m128i alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (twoPixels, 0xff), 0xff);
            // The low 16 bits hold the whole product when read as unsigned. A pixel (200, 100, 50,
            // 128) gets the multipliers (128, 128, 128, 1) and gives 25600, 12800, 6400 and 128.
            const __m128i products = _mm_mullo_epi16 (twoPixels, _mm_or_si128 (_mm_and_si128 (alpha, colourLanes), alphaLanes));
            auto* s = reinterpret_cast<__m128i*> (sums);
            // Interleaving with zero widens the products to 32 bits without a sign: the first
            // pixel goes to sums 0 to 3, the second to sums 4 to 7.
            _mm_storeu_si128 (s, _mm_add_epi32 (_mm_loadu_si128 (s), _mm_unpacklo_epi16 (products, zero)));
            _mm_storeu_si128 (s + 1, _mm_add_epi32 (_mm_loadu_si128 (s + 1), _mm_unpackhi_epi16 (products, zero)));
        };
        for (; c + 4 <= cols; c += 4)
        {
            const __m128i four = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (pixels + c * 4));
            addTwo (_mm_unpacklo_epi8 (four, zero), columns + c * 4);
            addTwo (_mm_unpackhi_epi8 (four, zero), columns + c * 4 + 8);
        }
#endif
        for (; c < cols; ++c)
        {
            const uint8_t* p = pixels + c * 4;
            uint32_t* sum = columns + c * 4;
            const uint32_t a = p[3];
            sum[0] += p[0] * a;
            sum[1] += p[1] * a;
            sum[2] += p[2] * a;
            sum[3] += a;
        }
    }

    // Alpha-weighted block average of the source into w x h; valid where any alpha was seen. The sums
    // are integers, so any order gives them: each block row's source rows are added column by column
    // (at most 65536 rows at a time, within 32 bits), then each block's columns.
    // When converted is given, each job also converts the source rows of its cells of a label map of
    // the working size to L*a*b* while they are at hand, and sums the cells.
    void averageBlocks (const cv::Mat& source, cv::Mat& work, cv::Mat& valid, StylizedLab::ConvertedImage* converted)
    {
        const int rows = source.rows, cols = source.cols, w = work.cols, h = work.rows;
        // One entry more than there are blocks, so that block x runs from columnStart[x] up to,
        // but not including, columnStart[x + 1]. 10 columns in 4 blocks give 0, 2, 5, 7, 10, which
        // makes blocks 2, 3, 2 and 3 wide.
        std::vector<int> columnStart ((size_t) w + 1);
        for (int x = 0; x <= w; ++x)
            columnStart[(size_t) x] = (int) ((int64_t) x * cols / w);
        const auto cells = StylizedCells::Grid::over (source.size(), work.size());
        // Allocated only when a cell's sums fit in 16 bits; the jobs below test for an empty image
        // before they sum.
        if (converted != nullptr && cells.sumsFitIn16Bits())
            converted->cellSums = HugePageMatAllocator::zeroed (work.size(), CV_16UC4);
        // After 65536 rows a column sum is at most 65536 * 65025 = 4261478400, just below
        // 4294967296, where 32 bits would wrap.
        constexpr int rowsPerSum = 65536;
        parallelForRows (h, 4, [&] (int firstRow, int endRow)
        {
            if (converted != nullptr)
            {
                StylizedLab::convertRows (source, cells.rows[(size_t) firstRow], cells.rows[(size_t) endRow], *converted);
                if (! converted->cellSums.empty())
                    StylizedCells::sumCells (source, cells, firstRow, endRow, *converted);
            }
            // Each job owns its sums, so no job adds into another's.
            std::vector<uint32_t> columns ((size_t) cols * 4);
            std::vector<int64_t> blocks ((size_t) w * 4);
            for (int y = firstRow; y < endRow; ++y)
            {
                // Both ends use one formula, so a block's bottom is the next block's top and no
                // source row is lost or counted twice. The product is taken in 64 bits because y *
                // rows can outgrow an int.
                const int top = (int) ((int64_t) y * rows / h), bottom = (int) ((int64_t) (y + 1) * rows / h);
                std::fill (blocks.begin(), blocks.end(), 0);
                for (int first = top; first < bottom; first += rowsPerSum)
                {
                    // The 32-bit sums restart for each batch of rows; what they held has already
                    // gone into the 64-bit block sums.
                    std::fill (columns.begin(), columns.end(), 0u);
                    for (int r = first; r < std::min (bottom, first + rowsPerSum); ++r)
                        addPremultipliedRow (source.ptr<uint8_t> (r), cols, columns.data());
                    for (int x = 0; x < w; ++x)
                        for (int c = columnStart[(size_t) x]; c < columnStart[(size_t) x + 1]; ++c)
                            for (int k = 0; k < 4; ++k)
                                blocks[(size_t) x * 4 + (size_t) k] += columns[(size_t) c * 4 + (size_t) k];
                }
                uint8_t* out = work.ptr<uint8_t> (y);
                uint8_t* validRow = valid.ptr<uint8_t> (y);
                for (int x = 0; x < w; ++x)
                {
                    const int64_t* sum = blocks.data() + (size_t) x * 4;
                    // Without any alpha there is no colour to divide out. The block keeps the
                    // zeros that the caller's images start with, in work and in valid alike.
                    if (sum[3] == 0)
                        continue;
                    // Dividing by the alpha sum rather than the pixel count weights each colour by
                    // its opacity. Red 200 at alpha 255 and red 100 at alpha 85 sum to 59500 over
                    // 340, which gives 175.
                    for (int k = 0; k < 3; ++k)
                        out[x * 3 + k] = (uint8_t) std::min (255.0, std::nearbyint ((double) sum[k] / (double) sum[3]));
                    validRow[x] = 255;
                }
            }
        });
    }

    // Each sample's squared distance to its nearest centre so far, laid out channel by channel.
    class FarthestSamples
    {
    public:
        explicit FarthestSamples (const std::vector<Lab>& samples) : nearest (samples.size(), largestFloat)
        {
            // The channels go into arrays of their own so that four samples' values of one channel
            // load in a single step.
            for (const Lab& c : samples)
            {
                l.push_back (c.l);
                a.push_back (c.a);
                b.push_back (c.b);
            }
        }

        // Takes in one more centre; then the first sample at the greatest distance and that distance
        // (-1 when every sample lies on a centre).
        std::pair<int, float> after (const Lab& centre) noexcept
        {
            // nearest carries over between calls, so a call measures only the new centre. Each
            // centre has to be handed in once; if one were left out, the samples beside it would
            // still count as far away.
            const size_t n = nearest.size();
            size_t i = 0;
            float most = 0.0f;
#if defined(__SSE2__)
            // The same arithmetic as StylizedLab::distance, four samples at a time.
            const __m128 cl = _mm_set1_ps (centre.l), ca = _mm_set1_ps (centre.a), cb = _mm_set1_ps (centre.b);
            __m128 mostFour = _mm_setzero_ps();
            for (; i + 4 <= n; i += 4)
            {
                const __m128 dl = _mm_sub_ps (_mm_loadu_ps (l.data() + i), cl);
                const __m128 da = _mm_sub_ps (_mm_loadu_ps (a.data() + i), ca);
                const __m128 db = _mm_sub_ps (_mm_loadu_ps (b.data() + i), cb);
                const __m128 d = _mm_add_ps (_mm_add_ps (_mm_mul_ps (dl, dl), _mm_mul_ps (da, da)), _mm_mul_ps (db, db));
                const __m128 kept = _mm_min_ps (d, _mm_loadu_ps (nearest.data() + i));
                _mm_storeu_ps (nearest.data() + i, kept);
                mostFour = _mm_max_ps (kept, mostFour);
            }
            float four[4];
            _mm_storeu_ps (four, mostFour);
            most = std::max (std::max (four[0], four[1]), std::max (four[2], four[3]));
#endif
            // Takes the last samples that don't fill a group of four, or all of them without SSE2.
            for (; i < n; ++i)
            {
                nearest[i] = std::min (nearest[i], StylizedLab::distance ({ l[i], a[i], b[i] }, centre));
                most = std::max (most, nearest[i]);
            }
            if (! (most > 0.0f))
                return { -1, 0.0f };
            // most is a copy of a stored value, so the exact comparison finds it. Searching from
            // the start lets the lowest index win a tie, whichever lane the maximum came from.
            const size_t first = (size_t) (std::find (nearest.begin(), nearest.end(), most) - nearest.begin());
            return { (int) first, most };
        }

    private:
        std::vector<float> l, a, b, nearest;
    };

    // Transparent pixels take the colour of a nearest valid pixel, in 4-connected steps.
    void fillInvalid (cv::Mat& work, const cv::Mat& valid)
    {
        // The images are addressed as one run of n pixels from row 0, so both must be continuous.
        const int w = work.cols, h = work.rows, n = w * h;
        // Works on a copy, because simplifyRegions still needs valid to tell which pixels really
        // had alpha when it builds the two sides.
        std::vector<uint8_t> filled (valid.ptr<uint8_t> (0), valid.ptr<uint8_t> (0) + n);
        std::vector<int> queue;
        queue.reserve ((size_t) n);
        // All valid pixels start in the queue, so the fill spreads from them in step and reaches
        // each hole by a shortest path. With none the queue would stay empty and nothing would
        // change; simplifyRegions returns before that case.
        for (int i = 0; i < n; ++i)
            if (filled[(size_t) i])
                queue.push_back (i);
        if ((int) queue.size() == n)
            return;
        uint8_t* pixels = work.ptr<uint8_t> (0);
        for (size_t head = 0; head < queue.size(); ++head)
        {
            const int i = queue[head];
            forNeighbours (i, w, h, [&] (int j)
            {
                if (filled[(size_t) j])
                    return;
                // Marked on entering the queue, not on leaving it, so a pixel is queued once and a
                // later neighbour can't overwrite its colour.
                filled[(size_t) j] = 1;
                std::copy (pixels + i * 3, pixels + i * 3 + 3, pixels + j * 3);
                queue.push_back (j);
            });
        }
    }

    // The quantised label of every valid pixel into labels: its nearest centre of its own side
    // (background centres numbered after the subject's), -1 elsewhere; each strip of rows is united in
    // the forest as soon as it is labelled. Pixels of one colour and side take the same centre, so each
    // job keeps its answers in a direct-mapped table keyed by the L, a, b bytes and the side.
    void quantise (const cv::Mat& lab, const cv::Mat& subjectSet, const cv::Mat& backgroundSet, const std::vector<Lab>& subject,
                   const std::vector<Lab>& background, cv::Mat& labels, StylizedRegions::RegionForest& forest)
    {
        const int subjectCount = (int) subject.size();
        const StylizedLab::Palette subjectPalette (subject), backgroundPalette (background);
        constexpr int stripRows = StylizedRegions::RegionForest::stripRows, memoBits = 13;
        // A key takes 25 bits, so no real key has all 32 bits set and this value can mark an empty
        // slot.
        constexpr uint32_t none = 0xffffffffu;
        parallelForRows (lab.rows, stripRows, [&] (int first, int end)
        {
            std::vector<uint32_t> keys ((size_t) 1 << memoBits, none);
            std::vector<int> answers ((size_t) 1 << memoBits);
            for (int y = first; y < end; ++y)
            {
                const uint8_t* in = lab.ptr<uint8_t> (y);
                const uint8_t* inSubject = subjectSet.ptr<uint8_t> (y);
                const uint8_t* inBackground = backgroundSet.empty() ? nullptr : backgroundSet.ptr<uint8_t> (y);
                int* out = labels.ptr<int> (y);
                std::fill (out, out + lab.cols, -1);
                // A pixel's left neighbour's centre is the likeliest answer.
                int previous = -1;
                for (int x = 0; x < lab.cols; ++x)
                {
                    const bool isSubject = inSubject[x] != 0;
                    // A pixel in neither set had no alpha and keeps -1, even though fillInvalid
                    // gave it a colour. An empty background set means that there was no mask.
                    if (! isSubject && (inBackground == nullptr || inBackground[x] == 0))
                        continue;
                    const uint8_t* p = in + x * 3;
                    // The lowest bit holds the side, so a colour found on both sides makes two
                    // keys and can't take its answer from the other side's palette.
                    const uint32_t key = (uint32_t) p[0] << 17 | (uint32_t) p[1] << 9 | (uint32_t) p[2] << 1 | (isSubject ? 1u : 0u);
                    // The product wraps at 32 bits and its top 13 bits choose one of 8192 slots.
                    // Different keys can land in one slot, so the full key is compared and a
                    // newcomer overwrites the old entry.
                    const size_t slot = (key * 2654435761u) >> (32 - memoBits);
                    if (keys[slot] != key)
                    {
                        const auto& centres = isSubject ? subjectPalette : backgroundPalette;
                        const int offset = isSubject ? 0 : subjectCount;
                        // The hint is shifted into the side's own numbering and the answer shifted
                        // back: with 5 subject centres, background centre 2 becomes label 7. The
                        // floor of 0 keeps a selected pixel from getting -1 or, in the background,
                        // a subject label.
                        const int nearest = std::max (0, centres.nearest (StylizedLab::fromBytes (p), previous - offset));
                        keys[slot] = key;
                        answers[slot] = nearest + offset;
                    }
                    out[x] = previous = answers[slot];
                }
            }
            for (int top = first; top < end; top += stripRows)
                forest.uniteStrip (top, std::min (end, top + stripRows));
        });
    }
}

// Brings the longer side down to workingLimit and leaves smaller images at their own size. An
// image twice workingLimit wide and workingLimit tall is halved both ways. The inner maximum
// avoids a division by zero for an empty size, and the outer ones keep a very thin image at least
// one pixel across.
cv::Size StylizedRenderer::workingSize (int cols, int rows) noexcept
{
    const double scale = std::min ((double) workingLimit / (double) std::max (std::max (rows, cols), 1), 1.0);
    return { std::max (1, (int) std::lround (cols * scale)), std::max (1, (int) std::lround (rows * scale)) };
}

// Maps the two controls, each held to 0 to 1, to filter and merge settings. With simplification
// 0.5 and protection 0.7, the diameter is 5, sigmaColor about 31.5, sigmaSpace 3.5, with a single
// pass.
StylizedRenderer::SimplificationParameters StylizedRenderer::simplificationParameters (float simplification,
                                                                                       float detailProtection,
                                                                                       cv::Size working) noexcept
{
    // std::clamp would let NaN through, because every comparison with it is false, so NaN is
    // swapped for a middle setting first.
    const float s = std::isnan (simplification) ? 0.5f : std::clamp (simplification, 0.0f, 1.0f);
    const float p = std::isnan (detailProtection) ? 0.7f : std::clamp (detailProtection, 0.0f, 1.0f);
    SimplificationParameters result;
    // Always odd, from 3 at s = 0 to 9 at s = 1, so that the window has a centre pixel.
    result.diameter = 2 * (int) std::floor (3.0f * s) + 3;
    result.sigmaColor = (1.0 - 0.5 * p) * 60.0 * s + 12.0;
    result.sigmaSpace = 5.0 * s + 1.0;
    result.passes = s > 0.6f ? 2 : 1;
    const float area = (float) working.width * (float) working.height;
    // Grows with the working area, so a region's limit stays about the same share of the picture.
    // At s = 0.5, 1048576 pixels give 27 + 2 = 29 and half as many give 13 + 2 = 15; the limit is
    // never below 2.
    result.minArea = (int) (110.0f * s * s * area * (1.0f / 1048576.0f)) + 2;
    // Falls from 55 at p = 0 to 12 at p = 1. It is squared because StylizedLab::distance yields
    // squared distances, so the threshold runs from 3025 down to 144.
    const float reach = 55.0f - 43.0f * p;
    result.mergeThreshold = reach * reach;
    // The clamp returns exactly 0 for settings of 0 and below, so testing for equality works here.
    result.mergeAlways = p == 0.0f;
    return result;
}

// Unusable input comes back with error set and nothing else filled in. A fully transparent image
// is no error: its labels are all -1, with no regions and empty side maps.
StylizedRenderer::RegionSimplification StylizedRenderer::simplifyRegions (const cv::Mat& source, const cv::Mat& subjectMask,
                                                                          float simplification, float detailProtection,
                                                                          StylizedLab::ConvertedImage* convertedSource)
{
    RegionSimplification result;
    if (source.empty() || source.dims != 2 || source.type() != CV_8UC4 || ! isByteMask (subjectMask))
    {
        result.error = invalidInput;
        return result;
    }
    const cv::Size working = workingSize (source.cols, source.rows);
    result.workImage = HugePageMatAllocator::zeroed (working, CV_8UC3);
    cv::Mat valid = HugePageMatAllocator::zeroed (working, CV_8UC1);
    if (convertedSource != nullptr)
        convertedSource->prepare (source.size());
    averageBlocks (source, result.workImage, valid, convertedSource);
    cv::Mat workMask;
    // Linear scaling gives the mask's edges in-between values; the comparisons with 128 further
    // down make them two-sided again.
    if (! subjectMask.empty())
        cv::resize (subjectMask, workMask, working, 0.0, 0.0, cv::INTER_LINEAR);
    const int validCount = cv::countNonZero (valid);
    if (validCount == 0)
    {
        result.labels = cv::Mat (working, CV_32SC1, cv::Scalar (-1));
        return result;
    }
    // Has to come before the filter, since unfilled blocks are still black and could bleed into
    // the colours beside them.
    if ((size_t) validCount < valid.total())
        fillInvalid (result.workImage, valid);

    const auto parameters = simplificationParameters (simplification, detailProtection, working);
    cv::Mat filtered = HugePageMatAllocator::zeroed (working, CV_8UC3);
    bilateralFilterInBands (result.workImage, filtered, parameters.diameter, parameters.sigmaColor, parameters.sigmaSpace);
    // A second pass leaves the first pass's image free for the L*a*b* (memory already touched).
    cv::Mat lab;
    if (parameters.passes > 1)
    {
        cv::Mat again = HugePageMatAllocator::zeroed (working, CV_8UC3);
        bilateralFilterInBands (filtered, again, parameters.diameter, parameters.sigmaColor, parameters.sigmaSpace);
        // This copies only the header, so the conversion may write over filtered's pixels. Nothing
        // reads the first pass after this.
        lab = filtered;
        StylizedLab::convertImage (again, lab);
    }
    else
        StylizedLab::convertImage (filtered, lab);
    cv::Mat subjectSet, backgroundSet;
    // With no mask the subject set is every valid pixel. Only the header is shared, and neither
    // set is written to after this block.
    if (workMask.empty())
        subjectSet = valid;
    else
    {
        // The two comparisons share one limit, so a pixel falls on exactly one side: 128 is
        // subject, 127 is background. The masking with valid then removes transparent pixels from
        // both.
        cv::compare (workMask, 128, subjectSet, cv::CMP_GE);
        cv::bitwise_and (subjectSet, valid, subjectSet);
        cv::compare (workMask, 128, backgroundSet, cv::CMP_LT);
        cv::bitwise_and (backgroundSet, valid, backgroundSet);
    }
    const auto subjectCentres = buildColorCenters (lab, subjectSet);
    const auto backgroundCentres = workMask.empty() ? std::vector<Lab>() : buildColorCenters (lab, backgroundSet);
    result.labels = HugePageMatAllocator::zeroed (working, CV_32SC1);
    StylizedRegions::RegionForest forest (result.labels);
    quantise (lab, subjectSet, backgroundSet, subjectCentres, backgroundCentres, result.labels, forest);
    // Numbering has to wait until quantise has labelled and united every strip. From here on,
    // labels are read as indexes into result.regions, no longer as palette entries.
    result.regions = StylizedRegions::mergeSmallRegions (forest.number (lab, workMask), result.labels, parameters);
    result.subjectMap = extendSideLabels (result.labels, result.regions, 1);
    result.backgroundMap = extendSideLabels (result.labels, result.regions, 0);
    return result;
}

// Finds up to 64 centres by k-means on a thinned set of the masked pixels: their mean comes first,
// farthest-point seeding adds the others, and up to eight rounds refine them. The result is empty
// when the mask doesn't match the image's size or selects nothing.
std::vector<StylizedLab::Lab> StylizedRenderer::buildColorCenters (const cv::Mat& lab, const cv::Mat& mask)
{
    std::vector<Lab> centres;
    if (lab.empty() || lab.rows == 0 || lab.cols == 0 || mask.size() != lab.size())
        return centres;
    constexpr size_t maxSamples = 4096;
    // The grid spacing that leaves about 4096 samples: 1024 x 1024 pixels give a step of 16 and an
    // offset of 8, so 64 x 64 samples. Rounding up errs towards fewer.
    const int step = std::max (1, (int) std::ceil (std::sqrt ((double) lab.total() / 4096.0)));
    const int offset = step / 2;
    // Strips of rows scan in parallel; joined in scan order they keep the first darkest and brightest
    // pixels and the first samples, as one scan would.
    struct Scan
    {
        std::vector<Lab> samples;
        Lab darkest, brightest;
        bool any = false;
    };
    constexpr int stripRows = 32;
    const int strips = (lab.rows + stripRows - 1) / stripRows;
    std::vector<Scan> scans ((size_t) strips);
    parallelForRows (strips, 1, [&] (int first, int end)
    {
        for (int s = first; s < end; ++s)
        {
            // Filled locally and stored once: neighbouring strips' scans share cache lines.
            Scan scan;
            for (int y = s * stripRows; y < std::min (lab.rows, (s + 1) * stripRows); ++y)
            {
                const uint8_t* in = lab.ptr<uint8_t> (y);
                const uint8_t* selected = mask.ptr<uint8_t> (y);
                const bool sampledRow = y % step == offset;
                // phase is x % step kept by counting, which spares a division for every pixel.
                for (int x = 0, phase = 0; x < lab.cols; ++x, phase = phase + 1 == step ? 0 : phase + 1)
                {
                    if (selected[x] == 0)
                        continue;
                    const Lab c = StylizedLab::fromBytes (in + x * 3);
                    if (! scan.any || c.l < scan.darkest.l)
                        scan.darkest = c;
                    if (! scan.any || c.l > scan.brightest.l)
                        scan.brightest = c;
                    scan.any = true;
                    if (sampledRow && phase == offset && scan.samples.size() < maxSamples)
                        scan.samples.push_back (c);
                }
            }
            scans[(size_t) s] = std::move (scan);
        }
    });
    std::vector<Lab> samples;
    Lab darkest, brightest;
    bool any = false;
    for (const Scan& scan : scans)
    {
        if (! scan.any)
            continue;
        if (! any || scan.darkest.l < darkest.l)
            darkest = scan.darkest;
        if (! any || scan.brightest.l > brightest.l)
            brightest = scan.brightest;
        any = true;
        // samples never holds more than maxSamples here, so the subtraction can't wrap. Once it is
        // full, later strips add no samples but can still supply the darkest or brightest pixel.
        samples.insert (samples.end(), scan.samples.begin(),
                        scan.samples.begin() + (std::ptrdiff_t) std::min (scan.samples.size(), maxSamples - samples.size()));
    }
    if (! any)
        return centres;
    // The grid can miss the extremes, or even the whole of a small mask. Adding both, past the cap
    // if need be, means that there are at least two samples to average.
    samples.push_back (darkest);
    samples.push_back (brightest);

    double sum[3] = { 0.0, 0.0, 0.0 };
    for (const auto& c : samples)
    {
        sum[0] += c.l;
        sum[1] += c.a;
        sum[2] += c.b;
    }
    const double n = (double) samples.size();
    centres.push_back ({ (float) (sum[0] / n), (float) (sum[1] / n), (float) (sum[2] / n) });

    // Farthest-point seeding: the next centre is the first sample farthest from the centres so far.
    constexpr size_t maxCentres = 64;
    FarthestSamples farthest (samples);
    while (centres.size() < maxCentres)
    {
        // Passing the newest centre hands every centre before the last to farthest once, starting
        // with the mean.
        const auto [chosen, chosenDistance] = farthest.after (centres.back());
        // The distance is squared, so seeding stops when each sample is less than one unit from
        // some centre. A single-colour area ends with the mean alone.
        if (chosen < 0 || chosenDistance < 1.0f)
            break;
        centres.push_back (samples[(size_t) chosen]);
    }

    // Each round finds the samples' nearest centres in parallel, then sums them in sample order.
    std::vector<int> nearest (samples.size());
    for (int iteration = 0; iteration < 8; ++iteration)
    {
        std::vector<double> sums (centres.size() * 3, 0.0);
        std::vector<int> members (centres.size(), 0);
        // Rebuilt every round because the centres have moved since the last one.
        const StylizedLab::Palette palette (centres);
        parallelForRows ((int) samples.size(), 512, [&] (int first, int end)
        {
            for (int i = first; i < end; ++i)
                nearest[(size_t) i] = palette.nearest (samples[(size_t) i]);
        });
        // Stays on one thread: floating-point sums depend on their order, and a parallel sum could
        // change with the split into jobs.
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const Lab& c = samples[i];
            const int k = nearest[i];
            sums[(size_t) k * 3] += c.l;
            sums[(size_t) k * 3 + 1] += c.a;
            sums[(size_t) k * 3 + 2] += c.b;
            ++members[(size_t) k];
        }
        double movement = 0.0;
        for (size_t k = 0; k < centres.size(); ++k)
        {
            // A centre that attracted no samples stays where it is, since its average would be a
            // division by zero.
            if (members[k] == 0)
                continue;
            const Lab moved { (float) (sums[k * 3] / members[k]), (float) (sums[k * 3 + 1] / members[k]),
                              (float) (sums[k * 3 + 2] / members[k]) };
            movement += StylizedLab::distance (centres[k], moved);
            centres[k] = moved;
        }
        // movement adds up the squared shifts of all centres, so a round that barely moves them
        // ends the refinement early.
        if (movement < 0.01)
            break;
    }
    return centres;
}

// Gives every pixel a label of the wanted side: its own if it has one, otherwise that of a nearest
// pixel of the side in 4-connected steps. The map is empty when the side has no region or no
// pixel.
cv::Mat StylizedRenderer::extendSideLabels (const cv::Mat& labels, const std::vector<SimplifiedRegion>& regions, int side)
{
    if (labels.empty() || std::none_of (regions.begin(), regions.end(), [&] (const SimplifiedRegion& r) { return r.side == side; }))
        return {};
    const int w = labels.cols, h = labels.rows, n = w * h;
    const int* in = labels.ptr<int> (0);
    const int regionCount = (int) regions.size();
    // The bounds are tested before regions is indexed, so a label of -1 simply counts as not of
    // the side.
    const auto ofSide = [&] (int i) { return in[i] >= 0 && in[i] < regionCount && regions[(size_t) in[i]].side == side; };
    constexpr int stripRows = 32;
    const int strips = (h + stripRows - 1) / stripRows;
    // char rather than bool, because std::vector<bool> packs flags into shared bytes and strips
    // writing side by side would race.
    std::vector<char> stripHasSide ((size_t) strips, 0), stripHasGap ((size_t) strips, 0);
    parallelForRows (strips, 1, [&] (int first, int end)
    {
        for (int s = first; s < end; ++s)
        {
            bool hasSide = false, hasGap = false;
            // A strip's scan stops as soon as it has met both kinds, as the rest can't change
            // either flag.
            for (int i = s * stripRows * w; i < std::min (h, (s + 1) * stripRows) * w && ! (hasSide && hasGap); ++i)
            {
                const bool of = ofSide (i);
                hasSide = hasSide || of;
                hasGap = hasGap || ! of;
            }
            stripHasSide[(size_t) s] = hasSide;
            stripHasGap[(size_t) s] = hasGap;
        }
    });
    if (std::find (stripHasSide.begin(), stripHasSide.end(), 1) == stripHasSide.end())
        return {};
    // Every pixel of the side: the map is the labels themselves, shared read-only.
    if (std::find (stripHasGap.begin(), stripHasGap.end(), 1) == stripHasGap.end())
        return labels;
    cv::Mat grown = HugePageMatAllocator::zeroed (labels.size(), CV_32SC1);
    int* out = grown.ptr<int> (0);
    // Must finish for all strips before the seeds are looked for, because a strip's first and last
    // rows have neighbours in the strips above and below.
    parallelForRows (strips, 1, [&] (int first, int end)
    {
        for (int s = first; s < end; ++s)
            for (int i = s * stripRows * w; i < std::min (h, (s + 1) * stripRows) * w; ++i)
                out[i] = ofSide (i) ? in[i] : -1;
    });
    // Only pixels beside an unlabelled one can grow; the others would be visited for nothing, so
    // leaving them out keeps the order of the growth. Strips find theirs in parallel, in scan order.
    std::vector<std::vector<int>> seeds ((size_t) strips);
    parallelForRows (strips, 1, [&] (int first, int end)
    {
        for (int s = first; s < end; ++s)
        {
            // Filled locally and stored once: neighbouring strips' lists share cache lines.
            std::vector<int> strip;
            for (int y = s * stripRows; y < std::min (h, (s + 1) * stripRows); ++y)
                for (int x = 0, i = y * w; x < w; ++x, ++i)
                {
                    if (out[i] == -1)
                        continue;
                    bool grows = false;
                    forNeighbours (i, x, y, w, h, [&] (int j) { grows = grows || out[j] == -1; });
                    if (grows)
                        strip.push_back (i);
                }
            seeds[(size_t) s] = std::move (strip);
        }
    });
    std::vector<int> queue;
    queue.reserve ((size_t) n);
    for (const auto& strip : seeds)
        queue.insert (queue.end(), strip.begin(), strip.end());
    // Growing in queue order makes the nearest label win, and a tie goes to the seed queued first.
    // A row of 4, -1, -1, -1, 7 ends as 4, 4, 4, 7, 7. Both kinds of pixel exist at this point and
    // the grid is connected, so no -1 is left at the end.
    for (size_t head = 0; head < queue.size(); ++head)
    {
        const int i = queue[head];
        forNeighbours (i, w, h, [&] (int j)
        {
            if (out[j] == -1)
            {
                out[j] = out[i];
                queue.push_back (j);
            }
        });
    }
    return grown;
}
