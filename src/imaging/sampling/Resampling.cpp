/*
 * Scales a box of one four-byte-per-pixel image into a box of another by nearest, bilinear or
 * box-average filtering. The resampleBox overloads and boxAverageWhole all go through resample,
 * which clips the destination, turns equal-sized boxes into a plain copy, and otherwise fills a
 * Mapping and picks one of the draw functions. Those work out the source columns once, then handle
 * each destination row independently, reading the shared column table and writing only their own
 * row. sampleBilinear uses the same tap arithmetic for a single point, and boxAveragedWithin makes
 * a reduced copy through boxAverageWhole.
 */
#include "imaging/sampling/Resampling.h"

#include "imaging/buffers/BoxSpan.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/pixels/PixelFillAndCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    using BoxSpanDetail::truncIndex;

    // One axis of a bilinear sample: the clamped position split into two indices and their weights.
    struct LinearTap
    {
        // i0 is weighted by oneMinusF and i1 by f.
        int i0, i1;
        float f, oneMinusF;
    };

    // Needs size to be at least 1, which callers ensure by rejecting empty images. With size 10, p
    // = 2.25 gives indices 2 and 3 with f = 0.25, while p = 9.7 is clamped to 9 and gives index 9
    // twice with f = 0.
    inline LinearTap linearTap (float p, int size)
    {
        p = (p >= 0.0f) ? std::min (p, (float) (size - 1)) : 0.0f; // also sends not-a-number to 0
        // The integer clamp still matters for sizes above 2^24, where size - 1 can round up when
        // converted to float.
        const int i0 = std::min (std::max ((int) p, 0), size - 1);
        const float f = p - (float) i0;
        // At the last pixel i1 repeats i0, so nothing is read past the edge.
        return { i0, i0 < size - 1 ? i0 + 1 : i0, f, 1.0f - f };
    }

    // One byte of a bilinear sample, rows first, in single precision.
    inline uint8_t bilinearFloatByte (uint8_t p00, uint8_t p10, uint8_t p01, uint8_t p11, const LinearTap& tx, const LinearTap& ty)
    {
        // Each stage is cut to a whole byte before the next. With 10 and 11 above 11 and 12 and
        // all weights 0.5, top is 10, bottom is 11 and the result is 10, where a single unrounded
        // pass would give 11.
        const uint8_t top = clampTruncToByte ((float) p00 * tx.oneMinusF + (float) p10 * tx.f);
        const uint8_t bottom = clampTruncToByte ((float) p01 * tx.oneMinusF + (float) p11 * tx.f);
        return clampTruncToByte ((float) top * ty.oneMinusF + (float) bottom * ty.f);
    }

    // The clipped destination range and the scale factors of one resampleBox call.
    struct Mapping
    {
        // Its right and bottom edges are inclusive. sx and sy are source pixels per destination
        // pixel.
        BoxSpan range;
        float sx, sy;
        SxBox sourceBox, destinationBox;
        const std::function<void (int)>* rowDone = nullptr;

        // Runs once for each row the draw functions handle, including rows that are zeroed or left
        // unchanged.
        void finishRow (int j) const
        {
            if (rowDone != nullptr)
                (*rowDone) (j);
        }

        // Maps the pixel's index, with no half-pixel shift to its centre. With a destination minX
        // of 10, sx of 2 and a source minX of 4, column 13 maps to 3 * 2 + 4 = 10.
        float sourceX (float i) const { return (i - destinationBox.minX) * sx + sourceBox.minX; }
        float sourceY (float j) const { return (j - destinationBox.minY) * sy + sourceBox.minY; }
    };

    void drawNearest (SxSmartPtr& dst, const SxSmartPtr& src, const Mapping& m)
    {
        const BoxSpan& r = m.range;
        const int n = r.width();
        std::vector<int> column ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const int x = truncIndex (m.sourceX ((float) (r.left + i)), -1);
            // -1 marks a destination column whose source lies outside the image; it is written as
            // four zero bytes.
            column[(size_t) i] = (x >= 0 && x < src.getWidth()) ? x : -1;
        }
        forRows (r, [&] (int j)
        {
            uint8_t* out = dst.getRow (j) + (size_t) r.left * 4;
            const int y = truncIndex (m.sourceY ((float) j), -1);
            // A row outside the source is overwritten with zeros, whereas drawBoxAverage leaves
            // such a row as it was.
            if (y < 0 || y >= src.getHeight())
            {
                std::memset (out, 0, (size_t) n * 4);
                m.finishRow (j);
                return;
            }
            const uint8_t* in = src.getRow (y);
            for (int i = 0; i < n; ++i)
            {
                const int x = column[(size_t) i];
                if (x >= 0)
                    std::memcpy (out + (size_t) i * 4, in + (size_t) x * 4, 4);
                else
                    std::memset (out + (size_t) i * 4, 0, 4);
            }
            m.finishRow (j);
        });
    }

    void drawBilinear (SxSmartPtr& dst, const SxSmartPtr& src, const Mapping& m)
    {
        const BoxSpan& r = m.range;
        const int n = r.width();
        std::vector<LinearTap> columns ((size_t) n);
        // Positions outside the source are clamped by linearTap, so edge pixels repeat here
        // instead of turning to zero as in drawNearest.
        for (int i = 0; i < n; ++i)
            columns[(size_t) i] = linearTap (m.sourceX ((float) (r.left + i)), src.getWidth());

        forRows (r, [&] (int j)
        {
            const LinearTap ty = linearTap (m.sourceY ((float) j), src.getHeight());
            const uint8_t* row0 = src.getRow (ty.i0);
            const uint8_t* row1 = src.getRow (ty.i1);
            uint8_t* out = dst.getRow (j) + (size_t) r.left * 4;
            for (int i = 0; i < n; ++i, out += 4)
            {
                const LinearTap& tx = columns[(size_t) i];
                const uint8_t* a = row0 + (size_t) tx.i0 * 4;
                const uint8_t* b = row0 + (size_t) tx.i1 * 4;
                const uint8_t* c = row1 + (size_t) tx.i0 * 4;
                const uint8_t* d = row1 + (size_t) tx.i1 * 4;
                // The four bytes are filtered independently, with no weighting of colour by alpha.
                for (int k = 0; k < 4; ++k)
                    out[k] = bilinearFloatByte (a[k], b[k], c[k], d[k], tx, ty);
            }
            m.finishRow (j);
        }, 4);
    }

    // Whole source pixels from trunc(from) while below end (the end limited to size). Returns false when
    // the end is not beyond the start. count includes positions below 0, which add nothing.
    struct Coverage
    {
        // end is only meaningful when any is true; an early exit from coverage leaves it at 0.
        int start = 0, end = 0; // integers start <= k < end
        bool any = false;
    };

    // Every touched pixel counts in full, with no fractional weights, so neighbouring ranges can
    // overlap. At 2.5 source pixels per step, 5 to 7.5 covers pixels 5, 6 and 7, and 7.5 to 10
    // covers 7, 8 and 9.
    inline Coverage coverage (float from, float to, int size)
    {
        // A range that does not advance, as with a scale of 0, is widened to one pixel.
        float limit = to > from ? to : from + 1.0f;
        limit = std::min (limit, (float) size);
        Coverage c;
        c.start = truncIndex (from, 0);
        // Catches ranges starting at or beyond size. The test is negated so that a not-a-number
        // limit also leaves here.
        if (! (limit > (float) c.start))
            return c;
        c.end = truncIndex (std::ceil (limit), c.start);
        c.any = c.end > c.start;
        return c;
    }

    // Works in two stages for each destination row: the covered source rows are added up per
    // column, then each destination pixel adds up its covered columns. Source rows are thus read
    // once per destination row, even where column ranges overlap.
    void drawBoxAverage (SxSmartPtr& dst, const SxSmartPtr& src, const Mapping& m)
    {
        const BoxSpan& r = m.range;
        const int n = r.width();
        std::vector<Coverage> columns ((size_t) n);
        // Starts as an inverted range and grows to enclose every source column needed. If no
        // column has coverage it stays inverted and the summing below is skipped.
        int firstColumn = src.getWidth(), endColumn = 0;
        for (int i = 0; i < n; ++i)
        {
            const float x = (float) (r.left + i);
            const Coverage c = coverage (m.sourceX (x), m.sourceX (x + 1.0f), src.getWidth());
            columns[(size_t) i] = c;
            if (c.any)
            {
                firstColumn = std::min (firstColumn, std::max (c.start, 0));
                endColumn = std::max (endColumn, c.end);
            }
        }

        // Each call allocates its own column sums, so calls share only the column table, which is
        // no longer written by then. The sums are indexed by absolute source column, hence the
        // size up to endColumn.
        parallelForRows (r.height(), rowsForPixels (n * 8), [&] (int first, int end)
        {
            // Per source column, the four byte sums of the rows a destination row covers.
            std::vector<uint32_t> columnSums ((size_t) std::max (endColumn, 1) * 4);
            for (int j = r.top + first; j < r.top + end; ++j)
            {
                const float y = (float) j;
                const Coverage rows = coverage (m.sourceY (y), m.sourceY (y + 1.0f), src.getHeight());
                if (! rows.any)
                {
                    m.finishRow (j); // the row is left unchanged
                    continue;
                }

                uint32_t* sums = columnSums.data();
                if (endColumn > firstColumn)
                {
                    uint32_t* s = sums + (size_t) firstColumn * 4;
                    const size_t count = (size_t) (endColumn - firstColumn) * 4;
                    // The buffer is reused from row to row, so the previous row's sums must be
                    // cleared.
                    std::memset (s, 0, count * sizeof (uint32_t));
                    for (int yy = std::max (rows.start, 0); yy < rows.end; ++yy)
                    {
                        const uint8_t* in = src.getRow (yy) + (size_t) firstColumn * 4;
                        for (size_t k = 0; k < count; ++k)
                            s[k] += in[k];
                    }
                }

                // Counts rows above the image too, although the loop above does not read them, so
                // averages fade towards zero at that edge. For rows -1 and 0 the count is 2 but
                // only row 0 is added, and a value of 200 becomes 100.
                const int rowCount = rows.end - rows.start;
                uint8_t* out = dst.getRow (j) + (size_t) r.left * 4;
                for (int i = 0; i < n; ++i, out += 4)
                {
                    const Coverage& c = columns[(size_t) i];
                    if (! c.any)
                    {
                        // A column without coverage is zeroed, unlike a row without coverage.
                        std::memset (out, 0, 4);
                        continue;
                    }
                    uint32_t total[4] = { 0, 0, 0, 0 };
                    for (int xx = std::max (c.start, 0); xx < c.end; ++xx)
                        for (int k = 0; k < 4; ++k)
                            total[k] += sums[(size_t) xx * 4 + (size_t) k];
                    const float reciprocal = 1.0f / (float) (rowCount * (c.end - c.start));
                    // Truncates instead of rounding: a total of 101 over 2 rows and 2 columns is
                    // 25.25 and is stored as 25.
                    for (int k = 0; k < 4; ++k)
                        out[k] = (uint8_t) (int) ((float) total[k] * reciprocal);
                }
                m.finishRow (j);
            }
        });
    }
}

// Gives 0 for an empty image or one without four bytes per pixel; the first of these checks also
// meets linearTap's need for a size of at least 1.
PackedColor sampleBilinear (const SxSmartPtr& image, float x, float y) noexcept
{
    if (image.isEmpty() || image.getBytesPerPixel() != 4)
        return 0;
    const LinearTap tx = linearTap (x, image.getWidth());
    const LinearTap ty = linearTap (y, image.getHeight());
    const uint8_t* row0 = image.getRow (ty.i0);
    const uint8_t* row1 = image.getRow (ty.i1);
    PackedColor result = 0;
    for (int k = 0; k < 4; ++k)
    {
        const uint8_t v = bilinearFloatByte (row0[tx.i0 * 4 + k], row0[tx.i1 * 4 + k], row1[tx.i0 * 4 + k], row1[tx.i1 * 4 + k], tx, ty);
        // The first byte in memory goes into the lowest eight bits on any machine: bytes 10, 20,
        // 30, 40 in hexadecimal give 0x40302010.
        result |= (PackedColor) v << (8 * k);
    }
    return result;
}

namespace
{
    // The order of the checks matters: equal-sized boxes are copied before kind is examined, so an
    // out-of-range kind still copies them but draws nothing at other sizes.
    void resample (SxSmartPtr& dst, const SxSmartPtr& src, const SxBox& sb, const SxBox& db, int kind,
                   const std::function<void (int)>* rowDone)
    {
        if (dst.getBytesPerPixel() != 4 || src.getBytesPerPixel() != 4 || dst.getData() == nullptr || src.getData() == nullptr)
            return;

        Mapping m;
        m.range = BoxSpan { std::max (truncIndex (db.minX, 0), 0), std::max (truncIndex (db.minY, 0), 0),
                            std::min (truncIndex (db.maxX, -1), dst.getWidth() - 1), std::min (truncIndex (db.maxY, -1), dst.getHeight() - 1) };
        m.rowDone = rowDone;

        // Whole-pixel spans are compared, so a source from 0 to 9.6 and a destination from 5 to 14
        // both span 9 and count as equal.
        const int spanW = truncIndex (sb.maxX - sb.minX, 0), spanH = truncIndex (sb.maxY - sb.minY, 0);
        if (spanW == truncIndex (db.maxX - db.minX, 0) && spanH == truncIndex (db.maxY - db.minY, 0))
        {
            copyRect (dst, src, SxBox (sb.minX, sb.minY, sb.minX + (float) spanW, sb.minY + (float) spanH), SxVertex (db.minX, db.minY));
            // The copy does not take the callback, so its rows are reported afterwards.
            if (rowDone != nullptr)
                forRows (m.range, [&] (int j) { m.finishRow (j); });
            return;
        }

        if (kind < 0 || kind > 5 || m.range.isEmpty() || src.isEmpty())
            return;

        // Box maxima are inclusive, hence the added 1: a source from 0 to 99 and a destination
        // from 0 to 49 give 100 / 50 = 2 source pixels per destination pixel.
        const int sourceW = truncIndex (sb.maxX - sb.minX + 1.0f, 0), sourceH = truncIndex (sb.maxY - sb.minY + 1.0f, 0);
        const int targetW = truncIndex (db.maxX - db.minX + 1.0f, 0), targetH = truncIndex (db.maxY - db.minY + 1.0f, 0);
        if (targetW == 0 || targetH == 0)
            return; // a destination box narrower than one pixel has no scale
        m.sx = (float) sourceW / (float) targetW;
        m.sy = (float) sourceH / (float) targetH;
        m.sourceBox = sb;
        m.destinationBox = db;

        // Width alone decides: a wider destination gets bilinear, and any other gets the box
        // average even if it is taller than the source.
        if (kind == resampleBoxOrBilinear)
            kind = (db.maxX - db.minX > sb.maxX - sb.minX) ? resampleBilinear : resampleBoxAverage;

        if (kind == resampleNearest)
            drawNearest (dst, src, m);
        else if (kind == resampleBoxAverage)
            drawBoxAverage (dst, src, m);
        else
            drawBilinear (dst, src, m);
    }
}

void resampleBox (SxSmartPtr& dst, const SxSmartPtr& src, const SxBox& sb, const SxBox& db, int kind)
{
    resample (dst, src, sb, db, kind, nullptr);
}

void resampleBox (SxSmartPtr& dst, const SxSmartPtr& src, const SxBox& sb, const SxBox& db, int kind,
                  const std::function<void (int)>& rowDone)
{
    resample (dst, src, sb, db, kind, &rowDone);
}

// The boxes end at size - 1 because maxima are inclusive. The axes scale separately, so
// proportions are not kept, and images of equal size are simply copied.
void boxAverageWhole (SxSmartPtr& dst, const SxSmartPtr& src)
{
    resample (dst, src, SxBox (0.0f, 0.0f, (float) src.getWidth() - 1.0f, (float) src.getHeight() - 1.0f),
              SxBox (0.0f, 0.0f, (float) dst.getWidth() - 1.0f, (float) dst.getHeight() - 1.0f), resampleBoxAverage, nullptr);
}

SxRef<SxImageRgbaBytes> boxAveragedWithin (const SxImageRgbaBytes& source, int longerSide)
{
    const int W = source.getWidth(), H = source.getHeight();
    // Capped at 1 so the result is never enlarged; the inner maximum avoids dividing by zero for
    // an empty source. For 4000 by 1000 and a longer side of 256, k is 0.064 and the result is 256
    // by 64.
    const float k = std::min (1.0f, (float) longerSide / (float) std::max (1, std::max (W, H)));
    // A very thin picture keeps at least one pixel per side: at that k, a height of 3 would round
    // to 0.
    const int w = std::max (1, (int) std::lround ((float) W * k)), h = std::max (1, (int) std::lround ((float) H * k));
    auto small = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    boxAverageWhole (*small, source);
    return small;
}
