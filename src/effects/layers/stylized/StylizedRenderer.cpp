/*
 * Repaints an image in a few flat colours, keeping alpha and leaving fully transparent pixels as
 * they were. StylizedRenderer::run analyses the source either into regions of a working-size label
 * map or into coarse colour bins, groups their statistics into a palette, and passes both to
 * paintRegions or paintBins. Analysis and grouping travel in the result as shared pointers, so a
 * later run can take them from its previous result and repaint at less cost. For regions,
 * SideLookup settles each working cell once; pixels whose cell sees several labels go through a
 * costed 3 x 3 search, whose SSE2 form must choose the same label as the scalar one.
 */
#include "effects/layers/stylized/StylizedRenderer.h"

#include "imaging/buffers/HugePageMatAllocator.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
    using Sample = StylizedRenderer::SamplePosition;
    // Five bits for each of three channels: 32 * 32 * 32, the range of colourBin.
    constexpr int binCount = 32768;
    // Negative like the -1 for no region, so it has to be tested for before any check of label <
    // 0.
    constexpr int searchWindow = -2; // a working cell whose pixels need the 3 x 3 search

    bool isValidSource (const cv::Mat& m) { return ! m.empty() && m.dims == 2 && m.type() == CV_8UC4; }
    // An empty mask is valid and makes the whole image subject. Its size is not compared with the
    // source's, since masks are sampled through their own tables.
    bool isValidMask (const cv::Mat& m) { return m.empty() || (m.dims == 2 && m.type() == CV_8UC1); }

    // For R, G, B of 255, 128, 7 the top five bits are 31, 16 and 0, giving 31 * 1024 + 16 * 32 +
    // 0 = 32256.
    int colourBin (const uint8_t* rgb) noexcept { return (rgb[0] >> 3) * 1024 + (rgb[1] >> 3) * 32 + (rgb[2] >> 3); }

    std::vector<Sample> sampleTable (int outputSize, int gridSize)
    {
        // Sample positions depend on one axis alone, so a table per axis replaces the float
        // arithmetic per pixel.
        std::vector<Sample> table ((size_t) outputSize);
        for (int i = 0; i < outputSize; ++i)
            table[(size_t) i] = StylizedRenderer::samplePosition (i, gridSize, outputSize);
        return table;
    }

    // The subject mask's bilinear value at a source pixel, 0..1.
    float maskValue (const cv::Mat& mask, const Sample& column, const Sample& row) noexcept
    {
        // Interpolates along the columns in both rows first, then between the rows. At the last
        // row or column upper equals lower, so the read stays inside the mask.
        const uint8_t* upper = mask.ptr<uint8_t> (row.lower);
        const uint8_t* lower = mask.ptr<uint8_t> (row.upper);
        const float top = upper[column.lower] + ((float) upper[column.upper] - (float) upper[column.lower]) * column.fraction;
        const float bottom = lower[column.lower] + ((float) lower[column.upper] - (float) lower[column.lower]) * column.fraction;
        return (top * (1.0f - row.fraction) + bottom * row.fraction) / 255.0f;
    }

    // The value returns to a byte before the comparison, so the division by 255 in maskValue
    // cannot tip a mask byte at the threshold: 128 is subject, 127 is background.
    int sideOf (float m) noexcept { return clampRoundToByte (m * 255.0f) >= 128 ? 1 : 0; }

    // The lowest-cost candidate of the 3 x 3 working window around the pixel's nearest sample:
    // ((dx^2 + dy^2) * 700 + squared RGB distance); the first wins a tie. candidate (x, y) gives a
    // label, or -1 for a pixel that is not one. -1 when there is none.
    template <typename Candidate>
    int searchWindowFor (const cv::Mat& work, const uint8_t* rgb, const Sample& column, const Sample& row, Candidate&& candidate)
    {
        // Clipped to the working image, so a corner pixel may have just four candidates.
        const int firstRow = std::max (row.nearest - 1, 0), lastRow = std::min (row.nearest + 1, work.rows - 1);
        const int firstColumn = std::max (column.nearest - 1, 0), lastColumn = std::min (column.nearest + 1, work.cols - 1);
        // Filled for three columns even in a clipped window; consider reads just the first columns
        // entries.
        float dxx[3];
        for (int k = 0; k < 3; ++k)
        {
            const float dx = (float) (firstColumn + k) - column.position;
            dxx[k] = dx * dx;
        }
        int best = -1;
        float bestCost = std::numeric_limits<float>::max();
        // Candidates in row-major order. Without branches: a pixel that is not a candidate costs infinity
        // and never wins.
        const auto consider = [&] (int y, int columns)
        {
            const uint8_t* workRow = work.ptr<uint8_t> (y);
            const float dy = (float) y - row.position;
            const float dyy = dy * dy;
            for (int k = 0; k < columns; ++k)
            {
                const int x = firstColumn + k;
                const int label = candidate (x, y);
                const uint8_t* w = workRow + x * 3;
                const int dr = (int) rgb[0] - w[0], dg = (int) rgb[1] - w[1], db = (int) rgb[2] - w[2];
                // One working pixel of distance costs 700, about as much as a difference of 26 in
                // one channel (676). A neighbour of closer colour can thus beat the nearest
                // sample.
                const float cost = label < 0 ? std::numeric_limits<float>::infinity()
                                             : (dxx[k] + dyy) * 700.0f + (float) (dr * dr + dg * dg + db * db);
                // The strict comparison keeps the earlier candidate on a tie. CellWindow::choose
                // matches this by taking the lowest lane.
                const bool better = cost < bestCost;
                bestCost = better ? cost : bestCost;
                best = better ? label : best;
            }
        };
        const int columns = lastColumn - firstColumn + 1;
        if (columns == 3 && lastRow - firstRow == 2)
        {
            // A whole window: loops of fixed length, which the compiler unrolls.
            for (int k = 0; k < 3; ++k)
                consider (firstRow + k, 3);
            return best;
        }
        for (int y = firstRow; y <= lastRow; ++y)
            consider (y, columns);
        return best;
    }

    int sideMapLabel (const cv::Mat& map, const Sample& column, const Sample& row)
    {
        // The fallback where the window holds no region of the wanted side; without a map the
        // pixel has no region.
        return map.empty() ? -1 : map.ptr<int> (row.nearest)[column.nearest];
    }

    // How pixels find their region on one side, worked out once per working cell: the label when every
    // pixel whose nearest sample is that cell gets the same one, or searchWindow.
    struct SideLookup
    {
        cv::Mat candidates; // label where the region has this side, else -1
        cv::Mat resolved;   // label, -1 for none, or searchWindow

        // Works in two passes: the first filters the labels by side, the second looks at the 3 x 3
        // neighbourhood of each cell. The second reads rows above and below its own, so the first
        // has to be finished for the whole map before it starts.
        SideLookup (const StylizedRenderer::RegionSimplification& simplification, int side, bool sizesDiffer)
        {
            const cv::Mat& labels = simplification.labels;
            const int w = labels.cols, h = labels.rows;
            candidates.create (labels.size(), CV_32SC1);
            forRows (wholeSpan (w, h), [&] (int y)
            {
                const int* in = labels.ptr<int> (y);
                int* out = candidates.ptr<int> (y);
                // Each label that is not negative must index regions; there is no bounds check
                // here, unlike in findPixelRegion.
                for (int x = 0; x < w; ++x)
                    out[x] = in[x] >= 0 && simplification.regions[(size_t) in[x]].side == side ? in[x] : -1;
            });
            const cv::Mat& sideMap = side == 1 ? simplification.subjectMap : simplification.backgroundMap;
            resolved.create (labels.size(), CV_32SC1);
            forRows (wholeSpan (w, h), [&] (int y)
            {
                int* out = resolved.ptr<int> (y);
                // One to three rows, as the window is clipped at the top and bottom of the map.
                const int firstRow = std::max (y - 1, 0), rowCount = std::min (y + 1, h - 1) - firstRow + 1;
                const int* window[3] = {};
                for (int k = 0; k < rowCount; ++k)
                    window[k] = candidates.ptr<int> (firstRow + k);
                const int* centres = candidates.ptr<int> (y);
                const int* sideRow = sideMap.empty() ? nullptr : sideMap.ptr<int> (y);
                // Within a whole window: the labels agree when their largest equals the least valid
                // one (-1 is the largest as unsigned), without branches.
                const bool wholeRows = rowCount == 3;
                const auto whole = [&] (int x)
                {
                    // Labels -1, 4, 4 give most 4 and least 4, so the cell resolves to 4. Labels
                    // -1, 2, 4 give most 4 and least 2, so its pixels must search.
                    int most = -1;
                    uint32_t least = 0xffffffffu;
                    for (int k = 0; k < 3; ++k)
                        for (int dx = -1; dx <= 1; ++dx)
                        {
                            const int label = window[k][x + dx];
                            most = std::max (most, label);
                            least = std::min (least, (uint32_t) label);
                        }
                    // No candidate in the window: the side map decides, as it does at the end of
                    // findPixelRegion.
                    const int none = sideRow == nullptr ? -1 : sideRow[x];
                    return most < 0 ? none : (least != (uint32_t) most ? searchWindow : most);
                };
                for (int x = 0; x < w; ++x)
                {
                    const int centre = centres[x];
                    // At equal sizes a working cell is the source pixel itself, so its own label
                    // wins without looking at its neighbours. With other sizes even a valid centre
                    // may lose to a neighbour on cost.
                    if (! sizesDiffer && centre >= 0)
                    {
                        out[x] = centre;
                        continue;
                    }
                    if (wholeRows && x >= 1 && x + 1 < w)
                    {
                        out[x] = whole (x);
                        continue;
                    }
                    // Cells at the border have a clipped window, so they are counted with bounds
                    // and branches. The outcome follows the same rule as whole: one label,
                    // several, or none.
                    int found = -1;
                    bool several = false;
                    const int firstColumn = std::max (x - 1, 0), lastColumn = std::min (x + 1, w - 1);
                    for (int k = 0; k < rowCount; ++k)
                        for (int xx = firstColumn; xx <= lastColumn; ++xx)
                        {
                            const int label = window[k][xx];
                            if (label >= 0 && found >= 0 && label != found)
                                several = true;
                            else if (label >= 0)
                                found = label;
                        }
                    // When several labels compete the answer depends on the pixel's own colour and
                    // position, so it cannot be stored per cell.
                    out[x] = several ? searchWindow : (found >= 0 ? found : (sideRow == nullptr ? -1 : sideRow[x]));
                }
            });
        }

        // The resolved row that pixels of a sample row read.
        const int* resolvedRow (const Sample& row) const { return resolved.ptr<int> (row.nearest); }

        // The choice of a pixel whose resolved cell is searchWindow.
        int search (const cv::Mat& work, const uint8_t* rgba, const Sample& column, const Sample& row) const
        {
            return searchWindowFor (work, rgba, column, row, [this] (int x, int y) { return candidates.ptr<int> (y)[x]; });
        }
    };

#if defined(__SSE2__)
    // One term of each candidate of a whole 3 x 3 window, in candidate order (row-major) and padded to
    // three blocks of four.
    struct WindowLanes
    {
        // Nine lanes are used and the last three stay zero. The alignment is required by the
        // aligned loads in choose.
        alignas (16) float lanes[12] = {};
    };

    // The squared column offsets of the pixels whose nearest sample has a whole window (dxx by
    // candidate column), zeros elsewhere.
    std::vector<WindowLanes> columnOffsets (const std::vector<Sample>& columns, int workColumns)
    {
        // Worked out once for the image, since column offsets are the same in each output row.
        std::vector<WindowLanes> table (columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
        {
            const Sample& column = columns[i];
            // The zeros left here are never used: the painter calls choose for columns with a
            // whole window and the scalar search for the others.
            if (column.nearest < 1 || column.nearest + 1 >= workColumns)
                continue;
            for (int k = 0; k < 9; ++k)
            {
                // k % 3 is the candidate's column and k / 3, in rowOffsets, its row. Adding the
                // two tables lane by lane gives dx^2 + dy^2 in row-major order.
                const float dx = (float) (column.nearest - 1 + k % 3) - column.position;
                table[i].lanes[k] = dx * dx;
            }
        }
        return table;
    }

    WindowLanes rowOffsets (const Sample& row)
    {
        // Needs a row with a neighbour above and below; the painter checks that before calling.
        WindowLanes offsets;
        for (int k = 0; k < 9; ++k)
        {
            const float dy = (float) (row.nearest - 1 + k / 3) - row.position;
            offsets.lanes[k] = dy * dy;
        }
        return offsets;
    }

    // The candidates of the whole window around one working cell, set once for the pixels that share
    // it: the choice of searchWindowFor, twelve lanes at a time.
    struct CellWindow
    {
        int cell = -1; // working column of the cell, -1 before the first
        alignas (16) float r[12] = {}, g[12] = {}, b[12] = {};
        alignas (16) uint32_t valid[12] = {}; // lanes 9 to 11 are never candidates
        int labels[12] = {};

        void set (const cv::Mat& candidates, const cv::Mat& work, int x, int y) noexcept
        {
            // Reads x - 1 to x + 1 and y - 1 to y + 1 without clipping, so the caller must have
            // checked that the whole window lies inside the map.
            cell = x;
            for (int k = 0; k < 3; ++k)
            {
                const int* labelRow = candidates.ptr<int> (y - 1 + k) + x - 1;
                const uint8_t* workRow = work.ptr<uint8_t> (y - 1 + k) + (x - 1) * 3;
                for (int i = 0; i < 3; ++i)
                {
                    const int lane = k * 3 + i;
                    labels[lane] = labelRow[i];
                    // All ones or all zeros, so that choose can use it as a bit mask on whole
                    // lanes.
                    valid[lane] = labelRow[i] >= 0 ? 0xffffffffu : 0u;
                    r[lane] = (float) workRow[i * 3];
                    g[lane] = (float) workRow[i * 3 + 1];
                    b[lane] = (float) workRow[i * 3 + 2];
                }
            }
        }

        // The costs are those of searchWindowFor, exactly: the squared colour distance is an integer
        // below 2^24. A candidate that is not one costs infinity; the least cost's first lane wins.
        int choose (const WindowLanes& columnTerms, const WindowLanes& rowTerms, const uint8_t* rgb) const noexcept
        {
            // The squared colour distance is at most 3 * 255 * 255 = 195075, which a float holds
            // exactly. The spatial term is added and scaled in the same order as in
            // searchWindowFor, so both round alike and pick the same label.
            const __m128 scale = _mm_set1_ps (700.0f), infinity = _mm_set1_ps (std::numeric_limits<float>::infinity());
            const __m128 pr = _mm_set1_ps ((float) rgb[0]), pg = _mm_set1_ps ((float) rgb[1]), pb = _mm_set1_ps ((float) rgb[2]);
            const auto costs = [&] (int k)
            {
                const __m128 spatial = _mm_mul_ps (_mm_add_ps (_mm_load_ps (columnTerms.lanes + k), _mm_load_ps (rowTerms.lanes + k)), scale);
                const __m128 dr = _mm_sub_ps (pr, _mm_load_ps (r + k));
                const __m128 dg = _mm_sub_ps (pg, _mm_load_ps (g + k));
                const __m128 db = _mm_sub_ps (pb, _mm_load_ps (b + k));
                const __m128 colour = _mm_add_ps (_mm_add_ps (_mm_mul_ps (dr, dr), _mm_mul_ps (dg, dg)), _mm_mul_ps (db, db));
                const __m128 isValid = _mm_castsi128_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (valid + k)));
                // A select without branches: the cost where the lane is valid, infinity where it
                // is not. The padding lanes 9 to 11 therefore never win.
                return _mm_or_ps (_mm_and_ps (isValid, _mm_add_ps (spatial, colour)), _mm_andnot_ps (isValid, infinity));
            };
            const __m128 c0 = costs (0), c1 = costs (4), c2 = costs (8);
            __m128 least = _mm_min_ps (_mm_min_ps (c0, c1), c2);
            // Swaps halves, then neighbours, to spread the least value over all four lanes: 5, 3,
            // 9, 7 becomes 5, 3, 5, 3 and then 3, 3, 3, 3.
            least = _mm_min_ps (least, _mm_shuffle_ps (least, least, _MM_SHUFFLE (1, 0, 3, 2)));
            least = _mm_min_ps (least, _mm_shuffle_ps (least, least, _MM_SHUFFLE (2, 3, 0, 1)));
            // With no valid lane the least is infinity, which fails this comparison.
            if (! (_mm_cvtss_f32 (least) < std::numeric_limits<float>::max()))
                return -1;
            // Bit k stands for lane k, so the lowest set bit is the first candidate in row-major
            // order. At least one bit is set, because least is itself one of the compared costs;
            // __builtin_ctz is undefined for zero.
            const int equal = _mm_movemask_ps (_mm_cmpeq_ps (c0, least)) | _mm_movemask_ps (_mm_cmpeq_ps (c1, least)) << 4
                              | _mm_movemask_ps (_mm_cmpeq_ps (c2, least)) << 8;
            return labels[__builtin_ctz ((unsigned) equal)];
        }
    };
#endif

    // (colour - source) * f + source, rounded, for R, G, B; alpha stays. At f = 1 that is the colour
    // itself (the arithmetic is exact on bytes).
    inline void blend (const uint8_t* source, const StylizedRenderer::Rgb& colour, float f, uint8_t* out) noexcept
    {
        if (f == 1.0f)
        {
            std::memcpy (out, colour.data(), 3);
            return;
        }
        // Source 100 and colour 200 at f = 0.25 give 100 * 0.25 + 100 = 125.
        for (int k = 0; k < 3; ++k)
            out[k] = clampRoundToByte (((float) colour[(size_t) k] - (float) source[k]) * f + (float) source[k]);
    }

    // Both painters fill every row of image (already made at the source's size): unpainted pixels keep
    // the source's bytes.
    void paintRegions (cv::Mat& image, const cv::Mat& source, const cv::Mat& mask, const StylizedRenderer::Analysis& analysis,
                       const RegionColorGrouping::Result& grouping, int regionCount, const StylizedRenderer::Settings& settings)
    {
        // Settles all that depends on a single axis, region or working cell before the row loop,
        // so that most of the work per pixel is a table read and a blend. The row loop then has
        // two forms: whole runs of pixels per working column without a mask, pixel by pixel with
        // one.
        const auto& simplification = analysis.simplification;
        const auto colours = StylizedRenderer::assignRegionColors (settings, regionCount, grouping);
        const cv::Mat& work = simplification.workImage;
        const int cols = source.cols, rows = source.rows;
        const auto workColumns = sampleTable (cols, work.cols), workRows = sampleTable (rows, work.rows);
        const bool hasMask = ! mask.empty();
        const auto maskColumns = hasMask ? sampleTable (cols, mask.cols) : std::vector<Sample>();
        const auto maskRows = hasMask ? sampleTable (rows, mask.rows) : std::vector<Sample>();
        const bool sizesDiffer = work.cols != cols || work.rows != rows;
        // A region for which the grouping names no colour, or which lies beyond its list, keeps
        // the source's pixels.
        std::vector<char> paintable ((size_t) regionCount, 0);
        for (int i = 0; i < regionCount; ++i)
            paintable[(size_t) i] = (size_t) i < grouping.regionColor.size() && grouping.regionColor[(size_t) i] >= 0;

        const SideLookup subject (simplification, 1, sizesDiffer);
        // Without a mask all pixels count as subject, so the background tables would go unread.
        const std::unique_ptr<SideLookup> background = hasMask ? std::make_unique<SideLookup> (simplification, 0, sizesDiffer) : nullptr;
        const float strength = colours.strength;
        const bool scales = settings.maskScalesStrength;
#if defined(__SSE2__)
        const auto columnTerms = columnOffsets (workColumns, work.cols);
#endif
        // The source columns whose nearest working column is c: [columnStart[c], columnStart[c + 1]).
        std::vector<int> columnStart ((size_t) work.cols + 1, cols);
        // Walking backwards leaves the lowest source column in each entry. For 6 source and 3
        // working columns the nearest ones are 0, 0, 1, 1, 2, 2, which gives the starts 0, 2, 4
        // and the end 6.
        for (int x = cols - 1; x >= 0; --x)
            columnStart[(size_t) workColumns[(size_t) x].nearest] = x;
        // A working column that no source column reads, as when the working image is wider, gets
        // an empty range.
        for (int c = work.cols - 1; c >= 0; --c)
            columnStart[(size_t) c] = std::min (columnStart[(size_t) c], columnStart[(size_t) c + 1]);
        forRows (wholeSpan (cols, rows), [&] (int y)
        {
            // Locals: the output row may alias anything the lambda captures.
            const uint8_t* in = source.ptr<uint8_t> (y);
            uint8_t* out = image.ptr<uint8_t> (y);
            // Copied first, so skipped pixels need no further step and alpha is in place: blend
            // writes three bytes of the four.
            std::memcpy (out, in, (size_t) cols * 4);
            const Sample& row = workRows[(size_t) y];
            const int* subjectRow = subject.resolvedRow (row);
            const int* backgroundRow = background != nullptr ? background->resolvedRow (row) : nullptr;
            const Sample* columns = workColumns.data();
            const char* paintableRegions = paintable.data();
            const StylizedRenderer::Rgb* regionColours = colours.colors.data();
            const bool masked = hasMask, scaled = scales;
            const float f = strength;
            const int workCols = work.cols;
#if defined(__SSE2__)
            // Pixels of a cell with a whole window share its candidates (one set per side).
            const bool wholeRows = row.nearest >= 1 && row.nearest + 1 < work.rows;
            const WindowLanes rowTerms = wholeRows ? rowOffsets (row) : WindowLanes();
            const WindowLanes* columnLanes = columnTerms.data();
            // Local to the output row, so rows painted in parallel share nothing and each starts
            // with no cell loaded.
            CellWindow windows[2];
#endif
            // The region of a visible pixel whose cell needs the window search.
            const auto searched = [&] (int x, const uint8_t* pixel, bool isBackground)
            {
                const SideLookup& lookup = isBackground ? *background : subject;
                const Sample& column = columns[x];
#if defined(__SSE2__)
                // Windows clipped by the border go to the scalar search, which handles any size.
                if (wholeRows && column.nearest >= 1 && column.nearest + 1 < workCols)
                {
                    CellWindow& window = windows[isBackground ? 0 : 1];
                    // The column alone identifies the cell, as row.nearest is fixed for this
                    // output row. Neighbouring source pixels mostly share it when the source is
                    // larger, so the candidates are seldom reloaded.
                    if (window.cell != column.nearest)
                        window.set (lookup.candidates, work, column.nearest, row.nearest);
                    return window.choose (columnLanes[x], rowTerms, pixel);
                }
#endif
                return lookup.search (work, pixel, column, row);
            };
            const auto paint = [&] (int x, const uint8_t* pixel, int region, float m)
            {
                // Rejects -1 before it can index paintableRegions. The region passed in is never
                // searchWindow, as both callers resolve that first.
                if (region >= 0 && paintableRegions[region])
                    blend (pixel, regionColours[region], scaled ? f * m : f, out + x * 4);
            };
            if (! masked)
            {
                // One lookup per working column: its source pixels share the resolved label.
                for (int c = 0; c < workCols; ++c)
                {
                    const int first = columnStart[(size_t) c], end = columnStart[(size_t) c + 1];
                    const int label = subjectRow[c];
                    if (label != searchWindow)
                    {
                        // The whole run keeps the bytes copied from the source.
                        if (label < 0 || ! paintableRegions[label])
                            continue;
                        for (int x = first; x < end; ++x)
                            if (in[x * 4 + 3] != 0)
                                blend (in + x * 4, regionColours[label], f, out + x * 4);
                        continue;
                    }
                    // The strength is not scaled without a mask, hence the 1.0f.
                    for (int x = first; x < end; ++x)
                        if (const uint8_t* pixel = in + x * 4; pixel[3] != 0)
                            paint (x, pixel, searched (x, pixel, false), 1.0f);
                }
                return;
            }
            for (int x = 0; x < cols; ++x)
            {
                const uint8_t* pixel = in + x * 4;
                if (pixel[3] == 0)
                    continue;
                // The mask serves twice: its value picks the side whose regions the pixel may
                // take, and scales the strength if the settings ask for it.
                const float m = maskValue (mask, maskColumns[(size_t) x], maskRows[(size_t) y]);
                const bool isBackground = sideOf (m) == 0;
                const int region = (isBackground ? backgroundRow : subjectRow)[columns[x].nearest];
                paint (x, pixel, region == searchWindow ? searched (x, pixel, isBackground) : region, m);
            }
        }, 4);
    }

    // A colour bin missing from the table takes the first region of the palette colour nearest to the
    // first pixel (row-major) that falls in it.
    void fillMissingBins (std::vector<int32_t>& table, const cv::Mat& source, const RegionColorGrouping::Result& grouping)
    {
        // Bands are searched in parallel, and each lists its own first pixel per missing bin. The
        // table is read but not written during this, so the threads do not disturb one another.
        constexpr int bandRows = 64;
        const int bands = (source.rows + bandRows - 1) / bandRows;
        std::vector<std::vector<std::pair<int, StylizedRenderer::Rgb>>> firsts ((size_t) bands);
        parallelForRows (bands, 1, [&] (int firstBand, int endBand)
        {
            for (int band = firstBand; band < endBand; ++band)
            {
                // Per band, so two bands may both list the same bin. The merge below goes through
                // the bands from top to bottom and skips bins already filled, which keeps the
                // first pixel in row-major order whatever the thread count.
                std::vector<char> seen (binCount, 0);
                for (int y = band * bandRows; y < std::min (source.rows, (band + 1) * bandRows); ++y)
                {
                    const uint8_t* p = source.ptr<uint8_t> (y);
                    for (int x = 0; x < source.cols; ++x, p += 4)
                    {
                        const int bin = colourBin (p);
                        if (p[3] != 0 && table[(size_t) bin] < 0 && ! seen[(size_t) bin])
                        {
                            seen[(size_t) bin] = 1;
                            firsts[(size_t) band].push_back ({ bin, { p[0], p[1], p[2] } });
                        }
                    }
                }
            }
        });
        // The palette must not be empty, or nearest would return -1 and be used as an index; run
        // checks that before it calls paintBins.
        const auto paletteLab = StylizedLab::ofColours (grouping.palette);
        for (const auto& band : firsts)
            for (const auto& [bin, colour] : band)
                if (table[(size_t) bin] < 0)
                {
                    const auto lab = StylizedLab::ofColours ({ colour });
                    const int nearest = StylizedLab::nearest (lab.front(), paletteLab);
                    // front() needs at least one region listed for the chosen palette colour. Any
                    // of its regions would name the same palette entry, so the first will do.
                    table[(size_t) bin] = grouping.colorRegions[(size_t) nearest].front();
                }
    }

    void paintBins (cv::Mat& image, const cv::Mat& source, const cv::Mat& mask, const StylizedRenderer::Analysis& analysis,
                    const RegionColorGrouping::Result& grouping, const StylizedRenderer::Settings& settings)
    {
        const int statisticCount = (int) analysis.statistics.regions.size();
        const auto colours = StylizedRenderer::assignRegionColors (settings, statisticCount, grouping);
        // A copy, because the analysis is shared between results and the filled gaps belong to
        // this source alone. analyseBins covers all visible pixels of its own source, so gaps
        // appear when the analysis was made from other pixels.
        std::vector<int32_t> table = analysis.binTable;
        fillMissingBins (table, source, grouping);
        const int cols = source.cols, rows = source.rows;
        // In this mode the mask can scale the strength but does not choose between subject and
        // background.
        const bool scales = settings.maskScalesStrength && ! mask.empty();
        const auto maskColumns = scales ? sampleTable (cols, mask.cols) : std::vector<Sample>();
        const auto maskRows = scales ? sampleTable (rows, mask.rows) : std::vector<Sample>();
        const float strength = colours.strength;
        forRows (wholeSpan (cols, rows), [&] (int y)
        {
            const uint8_t* in = source.ptr<uint8_t> (y);
            uint8_t* out = image.ptr<uint8_t> (y);
            std::memcpy (out, in, (size_t) cols * 4);
            for (int x = 0; x < cols; ++x)
            {
                const uint8_t* pixel = in + x * 4;
                if (pixel[3] == 0)
                    continue;
                // The table leads from a colour bin to the index of its statistic, which is also
                // the index into colours.
                const int statistic = table[(size_t) colourBin (pixel)];
                if (statistic < 0)
                    continue;
                const float f = scales ? strength * maskValue (mask, maskColumns[(size_t) x], maskRows[(size_t) y]) : strength;
                blend (pixel, colours.colors[(size_t) statistic], f, out + x * 4);
            }
        });
    }

    // Every visible pixel's colour bin; the first pixel of a bin is its representative.
    std::shared_ptr<StylizedRenderer::Analysis> analyseBins (const cv::Mat& source)
    {
        // Runs over the rows in order on one thread: statistics are numbered by the first
        // appearance of their bin, and the representative colour is that first pixel's.
        auto analysis = std::make_shared<StylizedRenderer::Analysis>();
        analysis->hasRegions = false;
        analysis->binTable.assign (binCount, -1);
        auto& statistics = analysis->statistics.regions;
        std::vector<uint8_t> lab ((size_t) source.cols * 3);
        for (int y = 0; y < source.rows; ++y)
        {
            const uint8_t* p = source.ptr<uint8_t> (y);
            StylizedLab::convertRow (p, source.cols, 4, lab.data());
            for (int x = 0; x < source.cols; ++x, p += 4)
            {
                // Transparent pixels carry no weight. Skipping them also means that a bin's weight
                // is at least 1/255 once it exists, so the divisions below never meet zero.
                if (p[3] == 0)
                    continue;
                const StylizedLab::Lab c = StylizedLab::fromBytes (lab.data() + x * 3);
                int32_t& bin = analysis->binTable[(size_t) colourBin (p)];
                if (bin < 0)
                {
                    bin = (int32_t) statistics.size();
                    RegionColorGrouping::RegionStatistic s;
                    s.representativeColor = { p[0], p[1], p[2] };
                    s.representativeL = c.l;
                    s.representativeA = c.a;
                    s.representativeB = c.b;
                    statistics.push_back (s);
                }
                // Taken after push_back, which may move the elements and would leave an earlier
                // reference dangling.
                auto& s = statistics[(size_t) bin];
                // Weighted by alpha: an opaque pixel of L* 80 and one of alpha 51 and L* 20 give
                // (80 + 0.2 * 20) / 1.2 = 70.
                const double w = p[3] / 255.0;
                s.weight += w;
                s.meanL += w * c.l;
                s.meanA += w * c.a;
                s.meanB += w * c.b;
            }
        }
        for (auto& s : statistics)
        {
            s.meanL /= s.weight;
            s.meanA /= s.weight;
            s.meanB /= s.weight;
        }
        return analysis;
    }
}

StylizedRenderer::SamplePosition StylizedRenderer::samplePosition (int i, int n, int N) noexcept
{
    SamplePosition s;
    // Aligns pixel centres, not corners. For i = 3, n = 4 and N = 8 the position is 4 * 3.5 / 8 -
    // 0.5 = 1.25: lower 1, upper 2, fraction 0.25, nearest 1.
    const float position = (float) n * ((float) i + 0.5f) / (float) N - 0.5f;
    // The outermost pixels can fall outside the grid, such as -0.25 for i = 0 above; clamping
    // makes them repeat the edge sample. n must be at least 1.
    s.position = std::clamp (position, 0.0f, (float) (n - 1));
    s.lower = (int) s.position;
    s.upper = std::min (s.lower + 1, n - 1);
    s.nearest = std::min ((int) (s.position + 0.5f), n - 1);
    s.fraction = s.position - (float) s.lower;
    return s;
}

int StylizedRenderer::findPixelRegion (const RegionSimplification& simplification, const uint8_t* rgba,
                                       const SamplePosition& column, const SamplePosition& row, bool sizesDiffer, int side)
{
    // Answers for a single pixel what SideLookup tabulates for the painter, in the same order: the
    // pixel's own label at equal sizes, then the window search, then the side map. A change to one
    // has to be made in the other, or the region reported here would differ from the one painted.
    const cv::Mat& labels = simplification.labels;
    if (labels.empty() || side > 1 || side < 0 || rgba[3] == 0)
        return -1;
    const auto& regions = simplification.regions;
    const auto candidate = [&] (int x, int y)
    {
        // A label of the other side counts as no candidate, so a pixel never takes a region from
        // across the mask's edge.
        const int label = labels.ptr<int> (y)[x];
        return label >= 0 && (size_t) label < regions.size() && regions[(size_t) label].side == side ? label : -1;
    };
    if (! sizesDiffer)
    {
        const int direct = candidate (column.nearest, row.nearest);
        if (direct >= 0)
            return direct;
    }
    const int found = searchWindowFor (simplification.workImage, rgba, column, row, candidate);
    if (found >= 0)
        return found;
    return sideMapLabel (side == 1 ? simplification.subjectMap : simplification.backgroundMap, column, row);
}

void StylizedRenderer::run (Result& result, const cv::Mat& source, const cv::Mat& subjectMask, const Settings& settings,
                            const Result* previous)
{
    // Taken before result is cleared: the caller may pass its cached result as both.
    const auto priorAnalysis = previous != nullptr ? previous->analysis : nullptr;
    // Holding the pointers here keeps the analysis and grouping alive when clearing result drops
    // its own.
    const auto priorGrouping = previous != nullptr ? previous->grouping : nullptr;
    result = Result();
    // Invalid input leaves an empty result with no error text.
    if (! isValidSource (source) || ! isValidMask (subjectMask))
        return;
    // The clamped count is also what the reuse test below compares, so two requests beyond the
    // same limit share a grouping.
    const int colorCount = std::clamp<int> (settings.colorCount, minColorCount, maxColorCount);

    // Only the mode is compared. Whether the analysis still suits the source, mask and
    // simplification settings is for the caller to judge before passing previous.
    if (priorAnalysis != nullptr && priorAnalysis->hasRegions == settings.simplificationEnabled)
        result.analysis = priorAnalysis;
    else if (settings.simplificationEnabled)
    {
        auto analysis = std::make_shared<Analysis>();
        analysis->hasRegions = true;
        // The source in L*a*b*, made while the simplification reads it and dropped after the statistics.
        StylizedLab::ConvertedImage convertedSource;
        analysis->simplification = simplifyRegions (source, subjectMask, settings.simplification, settings.detailProtection,
                                                    &convertedSource);
        // The analysis is not stored on failure, so a later run given this result as previous
        // starts it again.
        if (! analysis->simplification.error.empty())
        {
            result.error = analysis->simplification.error;
            return;
        }
        analysis->statistics = RegionColorGrouping::computeStatistics (source, analysis->simplification.labels,
                                                                        (int) analysis->simplification.regions.size(),
                                                                        &convertedSource);
        result.analysis = std::move (analysis);
    }
    else
        result.analysis = analyseBins (source);
    const Analysis& analysis = *result.analysis;
    // Stays 0 in bin mode, where the statistics describe colours and not regions.
    result.regionCount = analysis.hasRegions ? (int) analysis.simplification.regions.size() : 0;

    // A grouping refers to the statistics by index, so it is reusable only with the very analysis
    // it came from and for the same colour count. A change of strength or mask scaling alone then
    // costs just the painting.
    if (priorGrouping != nullptr && priorAnalysis == result.analysis && priorGrouping->requestedColorCount == (uint32_t) colorCount)
        result.grouping = priorGrouping;
    else
        result.grouping = std::make_shared<const RegionColorGrouping::Result> (
            RegionColorGrouping::group (analysis.statistics, (unsigned) colorCount));
    const auto& grouping = *result.grouping;
    // The image stays empty here, but analysis and grouping are kept, so a rerun with the same
    // count reports the same error without grouping again.
    if (! grouping.error.empty())
    {
        result.error = grouping.error;
        return;
    }

    // Filled by the painting, or copied from the source where nothing is painted.
    result.image.allocator = HugePageMatAllocator::get();
    result.image.create (source.size(), CV_8UC4);
    // Neither painter runs when there are no regions or, in bin mode, no palette, as for a fully
    // transparent source; the result is then a plain copy.
    if (analysis.hasRegions && result.regionCount > 0)
        paintRegions (result.image, source, subjectMask, analysis, grouping, result.regionCount, settings);
    else if (! analysis.hasRegions && ! grouping.palette.empty())
        paintBins (result.image, source, subjectMask, analysis, grouping, settings);
    else
        source.copyTo (result.image);
}
