/*
 * Computes windowed medians of byte planes and windowed means of float planes. The median path
 * cuts the plane into jobs of one column stripe, one row band and one channel; each job builds its
 * own histograms, reads the shared source and writes only its own output pixels. Because jobs read
 * beyond their block, source and destination must not overlap when the radius is above 0, and the
 * mask entry point takes a private copy for in-place calls. The mean path builds a summed-area
 * table in two parallel steps, then reads each window from four table entries.
 */
#include "imaging/filters/MaskPlaneFilters.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
    // Bytes of one column's coarse and fine histograms with 32-bit counters; sets the stripe width.
    constexpr size_t columnHistogramBytes = (16 + 256) * 4;

    // One block of work; the end values are exclusive. Pixels up to one radius outside the block
    // are read but not written by this job.
    struct MedianJob
    {
        int firstColumn, endColumn;  // output columns
        int firstRow, endRow;        // output rows
        int channel;
    };

    // What all jobs share. Row steps are in bytes and independent of width, so rows may be padded;
    // both planes are interleaved with the same channel count.
    struct PlaneView
    {
        const uint8_t* source;
        uint8_t* destination;
        int width, height;
        size_t sourceRowStep, destinationRowStep;
        int channels;
        int radius;
    };

    // Repeats the border outward: with size 5, index -2 gives 0 and index 7 gives 4. size must be
    // at least 1.
    inline int clampIndex (int i, int size) noexcept { return std::min (std::max (i, 0), size - 1); }

    // Constant-time median over one block of columns and rows: per-column coarse (16 bins) and fine
    // (256 bins) histograms of the window's rows, a coarse window histogram slid along the row, and
    // fine window histograms brought up to date only for the coarse bin that holds the median.
    // Counts are exact, so any split of the image into blocks gives the same result.
    template <typename Count>
    void runMedianJob (const PlaneView& p, const MedianJob& job)
    {
        const int r = p.radius, W = p.width, H = p.height, ch = p.channels;
        // Only columns that this block's windows can reach get histograms. An index clamped to 0
        // or W - 1 still falls inside ca .. cb, because a window that passes the border also
        // contains the border column.
        const int ca = std::max (0, job.firstColumn - r), cb = std::min (W - 1, job.endColumn - 1 + r);
        const int columns = cb - ca + 1;
        // Equals ((2r + 1)^2 - 1) / 2. The median is the lowest value whose running count exceeds
        // it: r = 1 gives 4, which picks the fifth of 9 samples.
        const int threshold = 2 * r * r + 2 * r;

        std::vector<Count> coarseStore ((size_t) columns * 16, 0), fineStore ((size_t) columns * 256, 0);
        // Both pointers are shifted so that absolute column numbers index the stores; they are
        // valid for columns ca .. cb only.
        Count* coarse = coarseStore.data() - (ptrdiff_t) ca * 16;
        Count* fine = fineStore.data() - (ptrdiff_t) ca * 256;
        const uint8_t* src = p.source + job.channel;

        // Counts one source row into every column histogram. Removal passes (Count) -1, which
        // subtracts through unsigned wrap-around.
        auto addRow = [&] (int row, Count delta)
        {
            const uint8_t* line = src + (size_t) row * p.sourceRowStep;
            for (int c = ca; c <= cb; ++c)
            {
                const int v = line[(size_t) c * (size_t) ch];
                coarse[c * 16 + (v >> 4)] += delta;
                fine[c * 256 + v] += delta;
            }
        };

        // Repeated border rows count as often as they occur: with firstRow = 0 and r = 2, row 0 is
        // added three times.
        for (int yy = job.firstRow - r; yy <= job.firstRow + r; ++yy)
            addRow (clampIndex (yy, H), 1);

        Count windowCoarse[16];
        Count windowFine[16][16];
        int fineColumn[16];

        for (int y = job.firstRow; y < job.endRow; ++y)
        {
            if (y > job.firstRow)
            {
                // One step down exchanges a single row: for y = 10 and r = 2, row 7 leaves and row
                // 12 enters.
                const int leaving = clampIndex (y - r - 1, H), entering = clampIndex (y + r, H);
                if (leaving != entering)
                {
                    addRow (leaving, (Count) -1);
                    addRow (entering, 1);
                }
            }

            std::fill (std::begin (windowCoarse), std::end (windowCoarse), (Count) 0);
            for (int j = job.firstColumn - r; j <= job.firstColumn + r; ++j)
            {
                const Count* h = coarse + clampIndex (j, W) * 16;
                for (int b = 0; b < 16; ++b)
                    windowCoarse[b] += h[b];
            }
            // The column histograms change with every row, so all fine windows are stale here.
            // This far-off column forces a rebuild at the first use of each bin in the row, which
            // is also why windowFine needs no initial values.
            std::fill (std::begin (fineColumn), std::end (fineColumn), -(1 << 30));

            uint8_t* out = p.destination + (size_t) y * p.destinationRowStep + job.channel;
            for (int x = job.firstColumn; x < job.endColumn; ++x)
            {
                if (x > job.firstColumn)
                {
                    const Count* in = coarse + clampIndex (x + r, W) * 16;
                    const Count* gone = coarse + clampIndex (x - r - 1, W) * 16;
                    for (int b = 0; b < 16; ++b)
                        windowCoarse[b] += (Count) (in[b] - gone[b]);
                }

                // Finds the coarse bin first, then the value inside it. With r = 1 and a window of
                // three 10s and six 200s, bin 0 holds 3, not above 4, so below becomes 3; bin 12
                // brings it to 9 and stops the search. Fine entry 8 stops the second search,
                // giving 12 * 16 + 8 = 200. If no earlier bin stops it, the last one must hold the
                // median.
                int below = 0, k = 0;
                for (; k < 15; ++k)
                {
                    if (below + (int) windowCoarse[k] > threshold)
                        break;
                    below += windowCoarse[k];
                }

                Count* f = windowFine[k];
                const int last = fineColumn[k];
                // Up to a distance of 2r the stored window still overlaps the current one, so it
                // is slid forward column by column. Beyond that they share no column and the sum
                // is made afresh.
                if (x - last <= 2 * r)
                {
                    for (int j = last + 1; j <= x; ++j)
                    {
                        const Count* in = fine + clampIndex (j + r, W) * 256 + k * 16;
                        const Count* gone = fine + clampIndex (j - r - 1, W) * 256 + k * 16;
                        for (int b = 0; b < 16; ++b)
                            f[b] += (Count) (in[b] - gone[b]);
                    }
                }
                else
                {
                    std::fill (f, f + 16, (Count) 0);
                    for (int j = x - r; j <= x + r; ++j)
                    {
                        const Count* h = fine + clampIndex (j, W) * 256 + k * 16;
                        for (int b = 0; b < 16; ++b)
                            f[b] += h[b];
                    }
                }
                fineColumn[k] = x;

                int b = 0;
                for (; b < 15; ++b)
                {
                    if (below + (int) f[b] > threshold)
                        break;
                    below += f[b];
                }
                out[(size_t) x * (size_t) ch] = (uint8_t) (k * 16 + b);
            }
        }
    }
}

void medianFilterPlane (const uint8_t* source, uint8_t* destination, int width, int height,
                        size_t sourceRowStep, size_t destinationRowStep, int radius, int channels,
                        size_t memoryBudget)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || channels <= 0)
        return;
    const int r = std::max (0, radius);
    if (r == 0)
    {
        // memmove lets a plane be copied onto itself; all channels of a row move together.
        for (int y = 0; y < height; ++y)
            std::memmove (destination + (size_t) y * destinationRowStep, source + (size_t) y * sourceRowStep,
                          (size_t) width * (size_t) channels);
        return;
    }

    // Output columns per stripe: what the budget's column histograms can hold, less the 2r columns of context.
    const long long budgetColumns = (long long) (memoryBudget / columnHistogramBytes) - 2LL * r;
    // A stripe has 64 output columns even where the budget allows fewer, unless the image is
    // narrower. For 524288 bytes and r = 10, 524288 / 1088 gives 481, less 20 leaves 461.
    const int stripeColumns = (int) std::min<long long> (width, std::max<long long> (64, budgetColumns));
    // Every job first counts 2r + 1 rows before its first output, so bands grow with the radius to
    // spread that cost over more rows.
    const int bandRows = std::max (64, 4 * r);

    std::vector<MedianJob> jobs;
    for (int c = 0; c < channels; ++c)
        for (int x = 0; x < width; x += stripeColumns)
            for (int y = 0; y < height; y += bandRows)
                jobs.push_back ({ x, std::min (width, x + stripeColumns), y, std::min (height, y + bandRows), c });

    const PlaneView view { source, destination, width, height, sourceRowStep, destinationRowStep, channels, r };
    // A single bin may hold the whole window, so the window size decides the counter type: r = 127
    // gives 65025, which fits 16 bits, while r = 128 gives 66049 and takes 32.
    const bool narrowCounts = (long long) (2 * r + 1) * (2 * r + 1) <= 65535;
    parallelForRows ((int) jobs.size(), 1, [&] (int j0, int j1)
    {
        for (int j = j0; j < j1; ++j)
        {
            if (narrowCounts)
                runMedianJob<uint16_t> (view, jobs[(size_t) j]);
            else
                runMedianJob<uint32_t> (view, jobs[(size_t) j]);
        }
    });
}

void medianFilterAlphaMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius)
{
    if (source.isEmpty() || destination.isEmpty())
        return;
    std::unique_ptr<SxImageAlphaByte> copy;
    const SxImageAlphaByte* from = &source;
    if (&source == &destination)
    {
        copy = std::make_unique<SxImageAlphaByte> (source.getWidth(), source.getHeight());
        std::memcpy (copy->getData(), source.getData(), source.getPixelCount());
        from = copy.get();
    }
    // With unequal sizes only the common top-left area is filtered, and borders are repeated from
    // the edge of that area.
    const int w = std::min (source.getWidth(), destination.getWidth());
    const int h = std::min (source.getHeight(), destination.getHeight());
    medianFilterPlane (from->getData(), destination.getData(), w, h, (size_t) from->getWidth(),
                       (size_t) destination.getWidth(), radius, 1, 0x80000);
}

void boxMeanPlane (std::vector<float>& result, const std::vector<float>& values, int width, int height, int radius)
{
    // result is emptied before values is read, so the two must be different vectors. It stays
    // empty for a size of 0 or less and when values is too short.
    result.clear();
    if (width <= 0 || height <= 0 || values.size() < (size_t) width * (size_t) height)
        return;
    const int r = std::max (0, radius);
    const size_t stride = (size_t) width + 1;
    // Row 0 and column 0 stay zero, so windows at the top or left edge need no special case.
    std::vector<float> table (stride * ((size_t) height + 1), 0.0f);

    // Row prefix sums, then each row adds the table row above: S[y+1][x+1] = S[y][x+1] + rowSum(y, 0..x).
    parallelForRows (height, rowsForPixels (width), [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
        {
            const float* in = values.data() + (size_t) y * (size_t) width;
            float* s = table.data() + (size_t) (y + 1) * stride + 1;
            float run = 0.0f;
            for (int x = 0; x < width; ++x)
            {
                run += in[x];
                s[x] = run;
            }
        }
    });
    // Each row needs the finished row above it, so this step is split by columns, not rows. It
    // starts at y = 2 because row 1 would only add zeros. A width of 600 gives three jobs, the
    // last covering table columns 513 to 600.
    const int columnsPerJob = 256;
    parallelForRows ((width + columnsPerJob - 1) / columnsPerJob, 1, [&] (int j0, int j1)
    {
        const int x0 = j0 * columnsPerJob + 1, x1 = std::min (width, j1 * columnsPerJob) + 1;
        for (int y = 2; y <= height; ++y)
        {
            const float* above = table.data() + (size_t) (y - 1) * stride;
            float* s = table.data() + (size_t) y * stride;
            for (int x = x0; x < x1; ++x)
                s[x] += above[x];
        }
    });

    result.assign ((size_t) width * (size_t) height, 0.0f);
    parallelForRows (height, rowsForPixels (width), [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
        {
            const int top = std::max (y - r, 0), bottom = std::min (y + r + 1, height);
            const float* s0 = table.data() + (size_t) top * stride;
            const float* s1 = table.data() + (size_t) bottom * stride;
            float* out = result.data() + (size_t) y * (size_t) width;
            for (int x = 0; x < width; ++x)
            {
                // right and bottom are exclusive, matching the table's offset of one. With r = 1,
                // pixel (0, 0) of a 5 x 5 plane averages 2 * 2 = 4 values.
                const int left = std::max (x - r, 0), right = std::min (x + r + 1, width);
                const float mean = (s1[right] - s0[right] - s1[left] + s0[left]) / (float) ((right - left) * (bottom - top));
                // The clamp also catches rounding errors left by subtracting large float sums.
                out[x] = std::min (1.0f, std::max (0.0f, mean));
            }
        }
    });
}
