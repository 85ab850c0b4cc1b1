/*
 * Blurs 8-bit masks in two ways. Box passes average a square window with running sums, and the
 * alpha blurs are built from them, blending two whole radii where a fractional one is asked for.
 * The integer Gaussian convolves columns and then rows with whole-number weights, and skips pixels
 * whose window holds a single value. At the image border the box windows shrink to the pixels that
 * exist, whereas the Gaussian repeats the edge pixel. Box passes and alpha blurs accept the same
 * mask as source and destination by reading from a private copy.
 */
#include "imaging/filters/AlphaMaskBlurs.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/geometry/SxGeometry.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
    // The source to read from: src itself, or a private copy when it is also the destination.
    struct ReadableSource
    {
        ReadableSource (const SxImageAlphaByte& src, const SxImageAlphaByte& dst)
        {
            // A blur still needs source rows it has already passed: the running sums subtract them
            // again later. Writing into the same mask would change those rows first. image may
            // point into copy, so this object must live as long as image is read.
            if (&src == &dst)
            {
                copy = std::make_unique<SxImageAlphaByte> (src.getWidth(), src.getHeight());
                std::memcpy (copy->getData(), src.getData(), src.getPixelCount());
                image = copy.get();
            }
            else
                image = &src;
        }

        const SxImageAlphaByte* image = nullptr;
        std::unique_ptr<SxImageAlphaByte> copy;
    };

    // dst = src over the overlap of both sizes.
    void copyMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst)
    {
        if (&src == &dst || src.isEmpty() || dst.isEmpty())
            return;
        if (src.getWidth() == dst.getWidth() && src.getHeight() == dst.getHeight())
        {
            std::memcpy (dst.getData(), src.getData(), src.getPixelCount());
            return;
        }
        // With different sizes, the pixels of dst outside the common area keep their old values.
        const int w = std::min (src.getWidth(), dst.getWidth()), h = std::min (src.getHeight(), dst.getHeight());
        for (int y = 0; y < h; ++y)
            std::memcpy (dst.getRow (y), src.getRow (y), (size_t) w);
    }

    // dst = ((256 - w) * dst + w * other + 127) >> 8 per byte.
    void blendMasks (SxImageAlphaByte& dst, const SxImageAlphaByte& other, int weight)
    {
        const int w = std::min (dst.getWidth(), other.getWidth()), h = std::min (dst.getHeight(), other.getHeight());
        // The two weights add up to 256, so equal bytes stay equal and 255 can't overflow: (256 *
        // 255 + 127) >> 8 = 255. With weight 64, bytes 100 and 40 give (19200 + 2560 + 127) >> 8 =
        // 85.
        const int keep = 256 - weight;
        parallelForRows (h, rowsForPixels (w), [&] (int y0, int y1)
        {
            for (int y = y0; y < y1; ++y)
            {
                uint8_t* d = dst.getRow (y);
                const uint8_t* o = other.getRow (y);
                for (int x = 0; x < w; ++x)
                    d[x] = (uint8_t) ((keep * d[x] + weight * o[x] + 127) >> 8);
            }
        });
    }

    // width and height bound what may be read, while the inclusive rectangle bounds what is
    // written. Windows may reach beyond the rectangle but not beyond the image.
    struct PassArea
    {
        int width, height;             // image size worked over
        int left, top, right, bottom;  // written area, inclusive
    };

    // Running sums with exact integers: for r <= 127 every window sum stays below 2^24, where the
    // single-precision sums of the reference order are exact too, so the result is the same for any
    // order of additions and the rows can be split freely.
    void boxPassExact (const SxImageAlphaByte& src, SxImageAlphaByte& dst, const PassArea& a, int r)
    {
        const int W = a.width, H = a.height;
        // These are the columns that a window of the written area can touch; the column sums cover
        // no others.
        const int cx0 = std::max (0, a.left - r), cx1 = std::min (W - 1, a.right + r);
        const int span = cx1 - cx0 + 1;

        parallelForRows (a.bottom - a.top + 1, rowsForPixels (W, 1 << 15), [&] (int j0, int j1)
        {
            const int y0 = a.top + j0, y1 = a.top + j1;
            // Each block of rows owns its column sums and builds them afresh for its first row, so
            // blocks share no state and the split can't affect the result.
            std::vector<uint32_t> columns ((size_t) span, 0);
            // Shifted so that col is indexed by image column; only cx0 to cx1 are valid.
            uint32_t* col = columns.data() - cx0;

            for (int yy = std::max (0, y0 - r), last = std::min (H - 1, y0 + r); yy <= last; ++yy)
            {
                const uint8_t* row = src.getRow (yy);
                for (int x = cx0; x <= cx1; ++x)
                    col[x] += row[x];
            }

            for (int y = y0; y < y1; ++y)
            {
                // col[x] now sums rows y - r to y + r, cut at the image border. This is the number
                // of rows that really contributed.
                const int verticalCount = std::min (H - 1, y + r) - std::max (0, y - r) + 1;
                uint32_t sum = 0;
                for (int x = std::max (0, a.left - r), last = std::min (W - 1, a.left + r); x <= last; ++x)
                    sum += col[x];

                uint8_t* out = dst.getRow (y);
                for (int x = a.left; x <= a.right; ++x)
                {
                    // Dividing by the pixels present keeps borders from darkening. For r = 2 in a
                    // large image the corner window has 3 * 3 = 9 pixels and an inner one 25. The
                    // quotient is truncated.
                    const int count = (std::min (W - 1, x + r) - std::max (0, x - r) + 1) * verticalCount;
                    out[x] = (uint8_t) (int) ((float) sum / (float) count);
                    // Slides the window to x + 1 after x is written: the column entering on the
                    // right is added and the one leaving on the left removed, each only if it lies
                    // in the image. The cost per pixel therefore doesn't depend on r.
                    if (x + r + 1 <= cx1)
                        sum += col[x + r + 1];
                    if (x - r >= 0)
                        sum -= col[x - r];
                }

                // The column sums move down one row in the same way. After the block's last row
                // this would be wasted work, since the next block builds its own sums.
                if (y + 1 < y1)
                {
                    if (y + r + 1 < H)
                    {
                        const uint8_t* row = src.getRow (y + r + 1);
                        for (int x = cx0; x <= cx1; ++x)
                            col[x] += row[x];
                    }
                    if (y - r >= 0)
                    {
                        const uint8_t* row = src.getRow (y - r);
                        for (int x = cx0; x <= cx1; ++x)
                            col[x] -= row[x];
                    }
                }
            }
        });
    }

    // Very large radii: single-precision running sums in their fixed order, on one thread.
    void boxPassFloat (const SxImageAlphaByte& src, SxImageAlphaByte& dst, const PassArea& a, int r)
    {
        const int W = a.width, H = a.height;
        const int cx0 = std::max (0, a.left - r), cx1 = std::min (W - 1, a.right + r);
        std::vector<float> columnSums ((size_t) (cx1 - cx0 + 1), 0.0f);
        float* col = columnSums.data() - cx0;
        float verticalCount = 0.0f;

        // Row sums and row count change together, so the divisor follows the rows that were added
        // or removed.
        auto addRow = [&] (int yy, float sign)
        {
            const uint8_t* row = src.getRow (yy);
            for (int x = cx0; x <= cx1; ++x)
                col[x] += sign * (float) row[x];
            verticalCount += sign;
        };

        // The first sums stop one row short, at a.top + r - 1, because the row loop starts by
        // adding row y + r. The horizontal sum below is started one column short for the same
        // reason.
        for (int yy = std::max (0, a.top - r), last = std::min (H - 1, a.top + r - 1); yy <= last; ++yy)
            addRow (yy, 1.0f);

        for (int y = a.top; y <= a.bottom; ++y)
        {
            if (y + r < H)
                addRow (y + r, 1.0f);
            if (y - r - 1 >= 0)
                addRow (y - r - 1, -1.0f);

            float sum = 0.0f, count = 0.0f;
            for (int x = std::max (0, a.left - r), last = std::min (W - 1, a.left + r - 1); x <= last; ++x)
            {
                sum += col[x];
                count += verticalCount;
            }
            uint8_t* out = dst.getRow (y);
            for (int x = a.left; x <= a.right; ++x)
            {
                if (x + r < W)
                {
                    sum += col[x + r];
                    count += verticalCount;
                }
                if (x - r - 1 >= 0)
                {
                    sum -= col[x - r - 1];
                    count -= verticalCount;
                }
                out[x] = (uint8_t) (int) (sum / count);
            }
        }
    }

    // ---- integer Gaussian ----

    constexpr double radiusScale = (double) 1.35f;
    constexpr double twoLn255 = 11.082527090316852;
    constexpr double ln255 = 5.541263545158426;
    // At this radius the weights add up to about 2.6 million; times 255 that is about 660 million,
    // which still fits the int accumulators.
    constexpr double largestRadius = 10000.0; // keeps every weighted sum within 32 bits

    // The kernel is symmetric, so only the centre and one side are stored. divisor counts the side
    // taps twice, which makes a window of one constant value return exactly that value.
    struct IntegerKernel
    {
        std::vector<int> taps; // centre first
        int divisor = 0;
        int used = 0;          // taps beyond this one are 0
    };

    IntegerKernel makeKernel (double radius)
    {
        IntegerKernel k;
        k.taps = integerGaussianTaps (radius);
        const int half = (int) k.taps.size() - 1;
        k.divisor = k.taps[0];
        for (int l = 1; l <= half; ++l)
            k.divisor += 2 * k.taps[(size_t) l];
        k.used = half;
        // The taps are truncated to integers, so the outermost can be 0. Radius 1 gives 255, 93,
        // 4, 0: divisor 449 and used 2. Dropping the zeros shortens the convolution and the reach
        // that the skipping logic has to allow for, without changing a result.
        while (k.used > 0 && k.taps[(size_t) k.used] == 0)
            --k.used;
        return k;
    }

    constexpr int spanChunk = 512;

    // out[x] = (t0 * centre[x] + sum over l of t_l * (before[l][x] + after[l][x])) / divisor, truncated,
    // for x in [first, end). The division is exact: a float estimate corrected by one step.
    VELIMORA_VECTOR_CLONES
    void convolveSpan (const uint8_t* centre, const uint8_t* const* before, const uint8_t* const* after,
                       const int* taps, int used, int divisor, float reciprocal, int first, int end, uint8_t* out)
    {
        // Working in pieces of fixed size lets the accumulators live on the stack, whatever the
        // width of the span.
        int acc[spanChunk];
        for (int x0 = first; x0 < end; x0 += spanChunk)
        {
            const int n = std::min (spanChunk, end - x0);
            const uint8_t* c = centre + x0;
            const int t0 = taps[0];
            for (int i = 0; i < n; ++i)
                acc[i] = t0 * c[i];
            // Entry 0 of before and after is never read; the centre row has its own pointer.
            for (int l = 1; l <= used; ++l)
            {
                const int t = taps[l];
                const uint8_t* u = before[l] + x0;
                const uint8_t* d = after[l] + x0;
                for (int i = 0; i < n; ++i)
                    acc[i] += t * (u[i] + d[i]);
            }
            uint8_t* o = out + x0;
            for (int i = 0; i < n; ++i)
            {
                // The float product may land just beside a whole number. With divisor 449 and acc
                // 114495 the true quotient is 255; an estimate of 254 leaves a rest of 449, which
                // adds the missing one. A negative rest takes one off.
                int q = (int) ((float) acc[i] * reciprocal);
                const int rest = acc[i] - q * divisor;
                q += (rest >= divisor) - (rest < 0);
                o[i] = (uint8_t) q;
            }
        }
    }

    // Spans of pixels whose window is not one value; gaps shorter than this are computed anyway.
    constexpr int spanMergeGap = 32;

    struct Spans
    {
        std::vector<int> bounds; // first, end, first, end, ...

        void clear() { bounds.clear(); }
        void add (int first, int end)
        {
            if (first >= end)
                return;
            // Spans must be added in ascending order, since only the last one is checked for
            // merging. After 10 to 20, a span from 50 to 60 is merged into 10 to 60, as 50 <= 20 +
            // 32. The pixels in the gap are then convolved too, which returns their own value
            // because their windows are constant.
            if (! bounds.empty() && first <= bounds.back() + spanMergeGap)
                bounds.back() = std::max (bounds.back(), end);
            else
            {
                bounds.push_back (first);
                bounds.push_back (end);
            }
        }
    };

    // runStart[x] becomes row where row's byte differs from the previous window end's byte.
    VELIMORA_VECTOR_CLONES
    void updateRunStarts (const uint8_t* rowBytes, const uint8_t* previous, int row, int* runStart, int width)
    {
        for (int x = 0; x < width; ++x)
            runStart[x] = rowBytes[x] != previous[x] ? row : runStart[x];
    }

    // flags[x] = 1 where the run ending at the window's last row starts below windowTop.
    VELIMORA_VECTOR_CLONES
    void markChangingWindows (const int* runStart, int windowTop, uint8_t* flags, int width)
    {
        // The comparison is strict: a run that starts exactly on the top row of the window fills
        // it completely, so that pixel can be left alone.
        for (int x = 0; x < width; ++x)
            flags[x] = (uint8_t) (runStart[x] > windowTop);
    }

    // Adds the runs of nonzero flags to spans, skipping eight clear flags at a time.
    void collectSpans (const uint8_t* flags, int width, Spans& spans)
    {
        int x = 0;
        while (x < width)
        {
            while (x + 8 <= width)
            {
                uint64_t word;
                // memcpy reads the eight flags without requiring alignment. A nonzero word only
                // says that some flag is set, so the bytes are then examined one by one.
                std::memcpy (&word, flags + x, 8);
                if (word != 0)
                    break;
                x += 8;
            }
            if (x >= width)
                break;
            if (flags[x] == 0)
            {
                ++x;
                continue;
            }
            const int first = x;
            while (x < width && flags[x] != 0)
                ++x;
            spans.add (first, x);
        }
    }

    // Vertical pass. A pixel whose window rows all hold one value keeps it; the rest are convolved.
    // Per column, runStart is the first row of the run of equal values that ends at the window's
    // last row, so the window is constant when that run starts at or above the window's first row.
    void integerGaussianColumns (const SxImageAlphaByte& src, SxImageAlphaByte& out, const IntegerKernel& k)
    {
        const int W = src.getWidth(), H = src.getHeight(), u = k.used;
        const float reciprocal = 1.0f / (float) k.divisor;
        // Clamping the row number repeats the first and last rows beyond the image.
        auto row = [&] (int y) { return src.getRow (std::min (H - 1, std::max (0, y))); };

        parallelForRows (H, std::max (16, rowsForPixels (W, 1 << 17)), [&] (int y0, int y1)
        {
            std::vector<int> runStartStore ((size_t) W);
            std::vector<uint8_t> flags ((size_t) W);
            int* runStart = runStartStore.data();
            std::vector<const uint8_t*> before ((size_t) u + 1), after ((size_t) u + 1);
            Spans spans;

            int lead = std::min (H - 1, y0 + u);
            const uint8_t* leadRow = src.getRow (lead);
            // Builds the state for the block's first row. Every run starts at the lead row and is
            // extended upwards as long as it is unbroken and the byte matches. Runs are cut at the
            // top of the first window, which is harmless because later windows start no higher.
            std::fill (runStart, runStart + W, lead);
            for (int r = lead - 1; r >= std::max (0, y0 - u); --r)
            {
                const uint8_t* p = src.getRow (r);
                for (int x = 0; x < W; ++x)
                    runStart[x] = (runStart[x] == r + 1 && p[x] == leadRow[x]) ? r : runStart[x];
            }

            for (int y = y0; y < y1; ++y)
            {
                const int nextLead = std::min (H - 1, y + u);
                // Near the bottom the lead row stays at H - 1. The rows repeated beyond it equal
                // it, so the runs remain valid without an update.
                if (nextLead != lead)
                {
                    const uint8_t* p = src.getRow (nextLead);
                    updateRunStarts (p, leadRow, nextLead, runStart, W);
                    lead = nextLead;
                    leadRow = p;
                }

                spans.clear();
                // With u = 2 and y = 10 the window is rows 8 to 12. A column whose last change
                // came at row 9 is flagged, while one that changed at row 8 is constant throughout
                // the window. Above the image the top is clamped to 0, as the repeated rows equal
                // row 0.
                markChangingWindows (runStart, std::max (0, y - u), flags.data(), W);
                collectSpans (flags.data(), W, spans);

                const uint8_t* centre = src.getRow (y);
                uint8_t* o = out.getRow (y);
                // The copy already gives the right result for constant windows; the convolution
                // then overwrites only the spans.
                std::memcpy (o, centre, (size_t) W);
                if (spans.bounds.empty())
                    continue;
                for (int l = 1; l <= u; ++l)
                {
                    before[(size_t) l] = row (y - l);
                    after[(size_t) l] = row (y + l);
                }
                for (size_t s = 0; s < spans.bounds.size(); s += 2)
                    convolveSpan (centre, before.data(), after.data(), k.taps.data(), u, k.divisor, reciprocal,
                                  spans.bounds[s], spans.bounds[s + 1], o);
            }
        });
    }

    // Horizontal pass of every row of src into dst, edges replicated. Only pixels within reach of a
    // change of value are convolved; the rest keep their value.
    void integerGaussianRows (const SxImageAlphaByte& src, SxImageAlphaByte& dst, const IntegerKernel& k)
    {
        const int W = src.getWidth(), H = src.getHeight(), u = k.used;
        const float reciprocal = 1.0f / (float) k.divisor;
        parallelForRows (H, std::max (16, rowsForPixels (W, 1 << 17)), [&] (int y0, int y1)
        {
            std::vector<uint8_t> line ((size_t) (W + 2 * u));
            // ext points at pixel 0 of a line with u spare bytes on each side, so the taps need no
            // border checks. The shifted pointers below are set once per block, because the same
            // line buffer is refilled for every row.
            uint8_t* ext = line.data() + u;
            std::vector<const uint8_t*> before ((size_t) u + 1), after ((size_t) u + 1);
            for (int l = 1; l <= u; ++l)
            {
                before[(size_t) l] = ext - l;
                after[(size_t) l] = ext + l;
            }
            Spans spans;

            for (int y = y0; y < y1; ++y)
            {
                const uint8_t* in = src.getRow (y);
                uint8_t* o = dst.getRow (y);
                std::memcpy (o, in, (size_t) W);
                if (u == 0)
                    continue;

                // A change between x - 1 and x reaches the outputs x - u .. x + u - 1.
                spans.clear();
                for (int x = 1; x < W; ++x)
                {
                    // Skip eight equal neighbours at a time.
                    while (x + 8 <= W)
                    {
                        uint64_t a, b;
                        std::memcpy (&a, in + x, 8);
                        std::memcpy (&b, in + x - 1, 8);
                        if (a != b)
                            break;
                        x += 8;
                    }
                    // With u = 2, a change at x = 10 marks outputs 8 to 11: output 7 reads only
                    // pixels 5 to 9, and output 12 only 10 to 14. x is tested again because the
                    // skipping loop may have reached W.
                    if (x < W && in[x] != in[x - 1])
                        spans.add (std::max (0, x - u), std::min (W, x + u));
                }
                if (spans.bounds.empty())
                    continue;

                // The padded line is filled only once a span is known to exist, so rows of one
                // value cost just the copy. Repeating the end bytes adds no new change of value,
                // which is why the search above can start at x = 1.
                std::memset (ext - u, in[0], (size_t) u);
                std::memcpy (ext, in, (size_t) W);
                std::memset (ext + W, in[W - 1], (size_t) u);
                for (size_t s = 0; s < spans.bounds.size(); s += 2)
                    convolveSpan (ext, before.data(), after.data(), k.taps.data(), u, k.divisor, reciprocal,
                                  spans.bounds[s], spans.bounds[s + 1], o);
            }
        });
    }
}

void boxBlurAlphaPass (const SxImageAlphaByte& src, SxImageAlphaByte& dst, const SxBox* rect, float radius)
{
    if (src.isEmpty() || dst.isEmpty())
        return;
    if (! (radius >= 1.0f)) // below 1, or not a number
    {
        copyMask (src, dst);
        return;
    }

    PassArea area { std::min (src.getWidth(), dst.getWidth()), std::min (src.getHeight(), dst.getHeight()), 0, 0, 0, 0 };
    area.right = area.width - 1;
    area.bottom = area.height - 1;
    if (rect != nullptr && ! isEmptyBox (*rect))
    {
        // The box is inclusive and is cut to the area common to both masks. Pixels of dst outside
        // it aren't written, though source pixels outside it still count in the windows.
        area.left = std::max (0, (int) rect->minX);
        area.top = std::max (0, (int) rect->minY);
        area.right = std::min (area.right, (int) rect->maxX);
        area.bottom = std::min (area.bottom, (int) rect->maxY);
        if (area.right < area.left || area.bottom < area.top)
            return;
    }

    const ReadableSource source (src, dst);
    // Rounds to the nearest whole radius, so 1.61 becomes 2. The cap keeps the conversion to int
    // in range even for an infinite radius.
    const float rounded = std::min (radius + 0.5f, 1.0e6f);
    const int r = (int) rounded;
    // At 127 the window is 255 x 255 and its sum at most 16581375, below 2^24 = 16777216. At 128
    // it could reach 257 * 257 * 255 = 16842495, which is why the limit lies here.
    if (r <= 127)
        boxPassExact (*source.image, dst, area, r);
    else
        boxPassFloat (*source.image, dst, area, r);
}

void blurAlpha (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius)
{
    if (src.isEmpty() || dst.isEmpty())
        return;
    if (! (radius > 0.0f))
    {
        copyMask (src, dst);
        return;
    }
    const ReadableSource source (src, dst);
    const SxImageAlphaByte& in = *source.image;

    // Small radii use a single box: 1 and 2 directly, the others as a blend of the neighbouring
    // whole radii. Radius 2.25 mixes boxes of 2 and 3 with weight 64, and 0.5 mixes the unblurred
    // mask with a box of 1 at weight 128.
    if (radius < 3.0f)
    {
        if (radius == std::floor (radius))
        {
            boxBlurAlphaPass (in, dst, nullptr, radius);
            return;
        }
        const float lo = std::trunc (radius), hi = std::ceil (radius);
        const int weight = (int) ((radius - std::floor (radius)) * 256.0f);
        if (lo == 0.0f)
            copyMask (in, dst);
        else
            boxBlurAlphaPass (in, dst, nullptr, lo);
        SxImageAlphaByte upper (dst.getWidth(), dst.getHeight());
        boxBlurAlphaPass (in, upper, nullptr, hi);
        blendMasks (dst, upper, weight);
        return;
    }

    // Two passes of half the radius give a smoother falloff than one box. Radius 3 becomes two
    // passes of 1.5, each rounded to 2. The second runs in place and takes its own copy of dst.
    boxBlurAlphaPass (in, dst, nullptr, radius / 2.0f);
    boxBlurAlphaPass (dst, dst, nullptr, radius / 2.0f);
}

void blurAlphaInterpolated (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius)
{
    if (src.isEmpty() || dst.isEmpty())
        return;
    if (! (radius > 0.0f))
    {
        copyMask (src, dst);
        return;
    }
    // Unlike blurAlpha, this blends for fractional radii of 3 and above as well, so the strength
    // doesn't jump where the rounded box size changes. Radius 4.5 is an even mix of blurAlpha at 4
    // and at 5.
    if (radius == std::floor (radius))
    {
        blurAlpha (src, dst, radius);
        return;
    }
    // The copy must be taken here, before the lower blur writes dst, because the upper blur still
    // has to read the original.
    const ReadableSource source (src, dst);
    const SxImageAlphaByte& in = *source.image;
    const float lo = std::trunc (radius), hi = std::ceil (radius);
    const int weight = (int) ((radius - std::floor (radius)) * 256.0f);
    if (lo == 0.0f)
        copyMask (in, dst);
    else
        blurAlpha (in, dst, lo);
    SxImageAlphaByte upper (dst.getWidth(), dst.getHeight());
    blurAlpha (in, upper, hi);
    blendMasks (dst, upper, weight);
}

std::vector<int> integerGaussianTaps (double radius)
{
    if (! (radius > 0.0))
        return { 255 };
    radius = std::min (radius, largestRadius);
    const double R = std::abs (radius * radiusScale) + 1.0;
    // sigma is chosen so that the curve falls to 1/255 at distance R, where a tap of 255 at the
    // centre has dropped to 1. half rounds that distance up. For radius 1, R is 2.35 and half is
    // 3.
    const double sigma = std::sqrt (R * R / twoLn255);
    const double v = 2.0 * sigma * sigma;
    const int half = (int) std::ceil (std::sqrt (ln255 * v));
    std::vector<int> taps ((size_t) half + 1);
    taps[0] = 255;
    for (int l = 1; l <= half; ++l)
        taps[(size_t) l] = (int) (std::exp (-(double) (l * l) / v) * 255.0);
    return taps;
}

void integerGaussianAlpha (SxImageAlphaByte& mask, double radius)
{
    if (! (radius > 0.0) || mask.isEmpty())
        return;
    const IntegerKernel kernel = makeKernel (radius);
    // The columns go into a separate mask because each output row needs source rows above it in
    // their original state. The row pass can then write back into mask, which is no longer read.
    SxImageAlphaByte vertical (mask.getWidth(), mask.getHeight());
    integerGaussianColumns (mask, vertical, kernel);
    integerGaussianRows (vertical, mask, kernel);
}
