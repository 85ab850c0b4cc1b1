/*
 * Copies, rescales and inverts rectangles of one-byte masks. resampleAlphaRect truncates both
 * boxes, passes equal spans to copyAlphaRect, and otherwise clips the destination and picks one of
 * four filters. Each filter works out its source columns once, for the clipped range only, and
 * then fills destination rows through parallelForRows; the column tables are only read there and
 * each row is written by one range. Scale and offset come from the unclipped boxes, so clipping
 * cuts the picture without shifting it. The filters expect non-empty masks and a non-empty range,
 * which resampleAlphaRect checks first.
 */
#include "imaging/pixels/AlphaRectOps.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    void truncateBox (SxBox& box)
    {
        box.minX = std::trunc (box.minX);
        box.minY = std::trunc (box.minY);
        box.maxX = std::trunc (box.maxX);
        box.maxY = std::trunc (box.maxY);
    }

    // size must be at least 1, as a size of 0 would give -1.
    inline int clampIndex (int v, int size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); }

    // Cubic convolution kernel with a = -0.5, d >= 0.
    inline float cubicWeight (float d)
    {
        // Both pieces are 0 at d = 1 and the outer one is 0 again at d = 2, so the kernel has no
        // jumps. It is meant for d up to 2 only.
        if (d < 1.0f)
            return 1.5f * d * d * d - 2.5f * d * d + 1.0f;
        return -0.5f * d * d * d + 2.5f * d * d - 4.0f * d + 2.0f;
    }

    // One axis of a bicubic sample: the four clamped indices and their weights.
    struct CubicTaps
    {
        int index[4];
        float weight[4];
    };

    inline CubicTaps cubicTaps (float pos, int size)
    {
        // The cast truncates, so pos must not be negative if t is to lie in 0..1. For pos 3.5 and
        // size 5 the indices are 2, 3, 4 and 4, the last one clamped from 5.
        const int i = (int) pos;
        const float t = pos - (float) i;
        CubicTaps taps;
        for (int k = 0; k < 4; ++k)
            taps.index[k] = clampIndex (i - 1 + k, size);
        // The weights are taken at the distances from pos to the four neighbours and add up to 1;
        // t = 0.5 gives -0.0625, 0.5625, 0.5625, -0.0625.
        taps.weight[0] = cubicWeight (t + 1.0f);
        taps.weight[1] = cubicWeight (t);
        taps.weight[2] = cubicWeight (1.0f - t);
        taps.weight[3] = cubicWeight (2.0f - t);
        return taps;
    }

    inline uint8_t cubicSample (const SxImageAlphaByte& src, const CubicTaps& tx, const CubicTaps& ty)
    {
        float v = 0.0f;
        for (int r = 0; r < 4; ++r)
        {
            const uint8_t* row = src.getRow (ty.index[r]);
            float h = 0.0f;
            for (int c = 0; c < 4; ++c)
                h += tx.weight[c] * (float) row[tx.index[c]];
            v += ty.weight[r] * h;
        }
        // Negative weights let the sum overshoot 0..255 beside sharp edges, so it is rounded and
        // then clamped.
        const int value = (int) (v + 0.5f);
        return (uint8_t) (v + 0.5f < 0.0f ? 0 : (value >= 255 ? 255 : value));
    }

    // Destination pixel range after clipping to dst.
    struct DestinationRange
    {
        // All four ends are inclusive, hence the + 1 wherever a count is taken.
        int x0, x1, y0, y1;
        bool empty() const { return y0 > y1 || x0 > x1; }
    };

    // Source position of destination pixel i along one axis, for nearest (division) and the
    // interpolating filters (multiplication by the reciprocal).
    inline float nearestPosition (float sMin, float span, int i, float dMin, float d)
    {
        // Dividing last matters because the caller truncates: a rounded reciprocal could land just
        // below a whole number and pick the pixel before it.
        return sMin + span * ((float) i - dMin) / d;
    }

    inline float interpolatedPosition (float sMin, float span, int i, float dMin, float inverse)
    {
        return sMin + span * ((float) i - dMin) * inverse;
    }

    void drawNearest (SxImageAlphaByte& dst, const SxImageAlphaByte& src, const SxBox& s, const SxBox& d,
                      const DestinationRange& r)
    {
        // At least 1, so that a single column or row does not divide by zero; it then takes the
        // first source pixel.
        const float dw = (float) std::max ((int) (d.maxX - d.minX), 1);
        const float dh = (float) std::max ((int) (d.maxY - d.minY), 1);
        std::vector<int> column ((size_t) (r.x1 - r.x0 + 1));
        // The first and last pixels of the two boxes meet: from 0..3 to 0..7, column 7 reads 3 and
        // column 4 reads 1, from 12 / 7 = 1.71.
        for (int x = r.x0; x <= r.x1; ++x)
            column[(size_t) (x - r.x0)] = clampIndex ((int) nearestPosition (s.minX, s.maxX - s.minX, x, d.minX, dw), src.getWidth());

        parallelForRows (r.y1 - r.y0 + 1, rowsForPixels (r.x1 - r.x0 + 1), [&] (int first, int end)
        {
            for (int y = r.y0 + first; y < r.y0 + end; ++y)
            {
                // first and end count from 0, so y is already a row of dst here.
                const int sy = clampIndex ((int) nearestPosition (s.minY, s.maxY - s.minY, y, d.minY, dh), src.getHeight());
                const uint8_t* in = src.getRow (sy);
                uint8_t* out = dst.getRow (y) + r.x0;
                const int* cols = column.data();
                const int n = r.x1 - r.x0 + 1;
                for (int i = 0; i < n; ++i)
                    out[i] = in[cols[i]];
            }
        });
    }

    void drawBilinear (SxImageAlphaByte& dst, const SxImageAlphaByte& src, const SxBox& s, const SxBox& d,
                       const DestinationRange& r)
    {
        // Inclusive spans without + 1 make the corner pixels of both boxes coincide; the minimum
        // of 1 avoids a division by zero.
        const float invW = 1.0f / (float) std::max ((int) (d.maxX - d.minX), 1);
        const float invH = 1.0f / (float) std::max ((int) (d.maxY - d.minY), 1);
        const int sw = src.getWidth(), sh = src.getHeight();
        const int n = r.x1 - r.x0 + 1;

        // The column taps, worked out once.
        std::vector<ByteTap> columns ((size_t) n);
        for (int i = 0; i < n; ++i)
            columns[(size_t) i] = byteTap (interpolatedPosition (s.minX, s.maxX - s.minX, r.x0 + i, d.minX, invW), sw);

        parallelForRows (r.y1 - r.y0 + 1, rowsForPixels (n), [&] (int first, int end)
        {
            for (int y = r.y0 + first; y < r.y0 + end; ++y)
            {
                const ByteTap ty = byteTap (interpolatedPosition (s.minY, s.maxY - s.minY, y, d.minY, invH), sh);
                // The row tap names the two source rows to blend, and its weight holds for the
                // whole destination row.
                const uint8_t* row0 = src.getRow (ty.i0);
                const uint8_t* row1 = src.getRow (ty.i1);
                uint8_t* out = dst.getRow (y) + r.x0;
                const ByteTap* taps = columns.data();
                for (int i = 0; i < n; ++i)
                    out[i] = bilinearByte (row0, row1, taps[i], ty.w);
            }
        });
    }

    void drawBicubic (SxImageAlphaByte& dst, const SxImageAlphaByte& src, const SxBox& s, const SxBox& d,
                      const DestinationRange& r)
    {
        const float invW = 1.0f / (float) std::max ((int) (d.maxX - d.minX), 1);
        const float invH = 1.0f / (float) std::max ((int) (d.maxY - d.minY), 1);
        const int n = r.x1 - r.x0 + 1;
        // The horizontal taps are the same for every row, so only the vertical ones are worked out
        // inside the loop.
        std::vector<CubicTaps> columns ((size_t) n);
        for (int i = 0; i < n; ++i)
            columns[(size_t) i] = cubicTaps (interpolatedPosition (s.minX, s.maxX - s.minX, r.x0 + i, d.minX, invW), src.getWidth());

        // Each output pixel reads 4 x 4 source bytes, so the row's cost is given as sixteen times
        // its width.
        parallelForRows (r.y1 - r.y0 + 1, rowsForPixels (n * 16), [&] (int first, int end)
        {
            for (int y = r.y0 + first; y < r.y0 + end; ++y)
            {
                const CubicTaps rows = cubicTaps (interpolatedPosition (s.minY, s.maxY - s.minY, y, d.minY, invH), src.getHeight());
                uint8_t* out = dst.getRow (y) + r.x0;
                for (int i = 0; i < n; ++i)
                    out[i] = cubicSample (src, columns[(size_t) i], rows);
            }
        });
    }

    // Whole source pixels covered by destination pixel i along one axis: [start, end).
    // Returns false when the pixel covers nothing (its limit is not beyond the start).
    inline bool coveredRange (float sMin, float ratio, int i, float dMin, int size, int& start, int& end)
    {
        // For a source 0..5 and a destination 0..2 the ratio is 2.5. Pixel 0 covers 0 to 2.5, so
        // columns 0 to 2, and pixel 1 covers 2.5 to 5, so columns 2 to 4; column 2 counts fully in
        // both.
        const float from = sMin + ratio * ((float) i - dMin);
        float to = sMin + ratio * ((float) (i + 1) - dMin);
        // A source span of 0 gives a ratio of 0, and the pixel then takes one source pixel.
        if (! (to > from))
            to = from + 1.0f;
        // The last pixel often reaches past the source: in the example above, pixel 2 covers 5 to
        // 7.5 and is cut at 6.
        const float limit = std::min ((float) size, to);
        start = (int) from;
        if (! (limit > (float) start))
            return false;
        end = (int) std::ceil (limit);   // integers below limit
        start = std::max (start, 0);     // a box inside the source never starts below 0
        return end > start;
    }

    void drawBoxAverage (SxImageAlphaByte& dst, const SxImageAlphaByte& src, const SxBox& s, const SxBox& d,
                         const DestinationRange& r)
    {
        // A destination span of 0 (one row or column) covers the whole source extent.
        const float dSpanX = d.maxX - d.minX, dSpanY = d.maxY - d.minY;
        // Ten source columns 0..9 drawn into one column give a ratio of 9 + 1 = 10, so all ten are
        // averaged.
        const float sx = dSpanX != 0.0f ? (s.maxX - s.minX) / dSpanX : s.maxX - s.minX + 1.0f;
        const float sy = dSpanY != 0.0f ? (s.maxY - s.minY) / dSpanY : s.maxY - s.minY + 1.0f;
        const int n = r.x1 - r.x0 + 1;

        std::vector<int> colStart ((size_t) n), colEnd ((size_t) n);
        // These start crossed over; if no column covers anything they stay so, and the summing
        // below is skipped.
        int firstColumn = src.getWidth(), lastColumn = 0;
        for (int i = 0; i < n; ++i)
        {
            int a = 0, b = 0;
            // coveredRange may have set the start before it fails, so both ends are reset to mark
            // an empty column.
            if (! coveredRange (s.minX, sx, r.x0 + i, d.minX, src.getWidth(), a, b))
                a = b = 0;
            colStart[(size_t) i] = a;
            colEnd[(size_t) i] = b;
            if (b > a)
            {
                firstColumn = std::min (firstColumn, a);
                lastColumn = std::max (lastColumn, b);
            }
        }

        parallelForRows (r.y1 - r.y0 + 1, rowsForPixels (n * 4), [&] (int first, int end)
        {
            // Per-column sums of the covered source rows, then per-pixel sums across columns.
            std::vector<uint32_t> columnSums ((size_t) std::max (lastColumn, 1));
            for (int y = r.y0 + first; y < r.y0 + end; ++y)
            {
                int rowStart = 0, rowEnd = 0;
                // A row that covers nothing keeps its old bytes in dst, unlike an uncovered
                // column, which is set to 0.
                if (! coveredRange (s.minY, sy, y, d.minY, src.getHeight(), rowStart, rowEnd))
                    continue;

                uint32_t* sums = columnSums.data();
                if (lastColumn > firstColumn)
                {
                    // The sums are indexed by source column and reused for the next row of this
                    // range, so the part in use is cleared each time.
                    std::memset (sums + firstColumn, 0, sizeof (uint32_t) * (size_t) (lastColumn - firstColumn));
                    for (int yy = rowStart; yy < rowEnd; ++yy)
                    {
                        const uint8_t* in = src.getRow (yy);
                        // Adding up the rows first means that overlapping pixels do not read the
                        // source again. A 32-bit sum has room for over 16 million rows of 255.
                        for (int xx = firstColumn; xx < lastColumn; ++xx)
                            sums[xx] += in[xx];
                    }
                }

                const uint32_t rows = (uint32_t) (rowEnd - rowStart);
                uint8_t* out = dst.getRow (y) + r.x0;
                for (int i = 0; i < n; ++i)
                {
                    const int a = colStart[(size_t) i], b = colEnd[(size_t) i];
                    if (b <= a)
                    {
                        out[i] = 0;
                        continue;
                    }
                    uint64_t sum = 0;
                    for (int xx = a; xx < b; ++xx)
                        sum += sums[xx];
                    // The mean is rounded down, and b > a and a successful coveredRange keep the
                    // divisor above zero.
                    out[i] = (uint8_t) (sum / ((uint64_t) rows * (uint64_t) (b - a)));
                }
            }
        });
    }
}

uint8_t sampleAlphaBicubic (const SxImageAlphaByte& src, float x, float y)
{
    // src must not be empty. At whole positions the weights are 0, 1, 0, 0, so the byte itself
    // comes back.
    return cubicSample (src, cubicTaps (x, src.getWidth()), cubicTaps (y, src.getHeight()));
}

void copyAlphaRect (SxImageAlphaByte& dst, const SxImageAlphaByte& src, SxBox& s, const SxVertex& p)
{
    // Done before the empty check, so the caller's box is truncated even when nothing is copied.
    truncateBox (s);
    if (src.isEmpty() || dst.isEmpty())
        return;

    // Source column c lands on column c + offX of dst, and rows likewise.
    const int offX = (int) (p.x - s.minX), offY = (int) (p.y - s.minY);
    // offX is where source column 0 would land. With a source 10 wide, a box 2..6 and p.x = -1,
    // offX is -3, x0 is 0 and x1 is 3, so source columns 3 to 6 are copied.
    const int x0 = std::max ({ (int) p.x, 0, offX });
    const int y0 = std::max ({ (int) p.y, 0, offY });
    const int x1 = std::min ({ (int) (s.maxX + (float) offX), dst.getWidth() - 1, offX + src.getWidth() - 1 });
    const int y1 = std::min ({ (int) (s.maxY + (float) offY), dst.getHeight() - 1, offY + src.getHeight() - 1 });

    // With equal sizes, a start at 0 rules out a positive offset and an end at the last pixel a
    // negative one, so the whole mask can be copied in one block.
    if (src.getWidth() == dst.getWidth() && src.getHeight() == dst.getHeight()
        && x0 == 0 && y0 == 0 && x1 == dst.getWidth() - 1 && y1 == dst.getHeight() - 1 && p.x == 0.0f && p.y == 0.0f)
    {
        std::memcpy (dst.getData(), src.getData(), dst.getPixelCount());
        return;
    }
    if (y0 > y1 || x0 > x1)
        return;
    // memcpy requires that the source and destination bytes do not overlap.
    for (int y = y0; y <= y1; ++y)
        std::memcpy (dst.getRow (y) + x0, src.getRow (y - offY) + (x0 - offX), (size_t) (x1 - x0 + 1));
}

void copyAlphaRect (SxImageAlphaByte& dst, const SxImageAlphaByte& src, const SxBox& sourceBox, const SxVertex& position)
{
    // The copy must not be const: a non-const box selects the overload that truncates in place,
    // while a const one would call this function again.
    SxBox s = sourceBox;
    copyAlphaRect (dst, src, s, position);
}

void resampleAlphaRect (SxImageAlphaByte& dst, const SxImageAlphaByte& src, SxBox& s, SxBox& d, int mode)
{
    truncateBox (s);
    truncateBox (d);

    // Equal spans mean no scaling, so an exact copy replaces the filter.
    if ((int) (s.maxX - s.minX) == (int) (d.maxX - d.minX) && (int) (s.maxY - s.minY) == (int) (d.maxY - d.minY))
    {
        copyAlphaRect (dst, src, s, SxVertex (d.minX, d.minY));
        return;
    }
    if (src.isEmpty() || dst.isEmpty())
        return;

    // Only the loop range is clipped; the filters still get the whole of d for their scale.
    const DestinationRange range { std::max ((int) d.minX, 0), std::min ((int) d.maxX, dst.getWidth() - 1),
                                   std::max ((int) d.minY, 0), std::min ((int) d.maxY, dst.getHeight() - 1) };
    if (range.empty())
        return;

    switch (mode)
    {
        case alphaNearest:   drawNearest (dst, src, s, d, range); break;
        case alphaBilinear:  drawBilinear (dst, src, s, d, range); break;
        case alphaBicubic:   drawBicubic (dst, src, s, d, range); break;
        case alphaBoxAverage: drawBoxAverage (dst, src, s, d, range); break;
        case alphaBoxOrBilinear:
            // Only the widths decide, even when the height changes the other way.
            if (d.maxX - d.minX > s.maxX - s.minX)
                drawBilinear (dst, src, s, d, range);
            else
                drawBoxAverage (dst, src, s, d, range);
            break;
        default: break;
    }
}

void resampleAlphaRect (SxImageAlphaByte& dst, const SxImageAlphaByte& src,
                        const SxBox& sourceBox, const SxBox& destinationBox, int mode)
{
    // Local copies take the truncation, so the caller's boxes stay as they were.
    SxBox s = sourceBox, d = destinationBox;
    resampleAlphaRect (dst, src, s, d, mode);
}

void invertAlphaMask (SxImageAlphaByte& mask, const SxBox* box)
{
    if (mask.isEmpty())
        return;
    const SxBox bounds (0.0f, 0.0f, (float) (mask.getWidth() - 1), (float) (mask.getHeight() - 1));
    SxBox r = bounds;
    if (box != nullptr)
    {
        r = *box;
        clipRectToBounds (r, bounds);
    }
    // After clipping every side lies in the mask, so truncation gives the last column and row reached.
    const int x0 = truncToInt (r.minX), y0 = truncToInt (r.minY);
    const int x1 = truncToInt (r.maxX), y1 = truncToInt (r.maxY);
    // The maximum is compared with the truncated minimum, so a box from 2.2 to 2.8 still inverts
    // column 2. The negated form also turns away NaN.
    if (! (r.maxY >= (float) y0 && r.maxX >= (float) x0) || x1 >= mask.getWidth() || y1 >= mask.getHeight())
        return;
    // Each range changes only its own rows in place, and a second call with the same box restores
    // the mask.
    parallelForRows (y1 - y0 + 1, rowsForPixels (x1 - x0 + 1), [&] (int first, int end)
    {
        for (int y = y0 + first; y < y0 + end; ++y)
        {
            uint8_t* row = mask.getRow (y);
            for (int x = x0; x <= x1; ++x)
                row[x] = (uint8_t) (255 - row[x]);
        }
    });
}
