/*
 * Turns a byte mask into Bezier outlines: it thresholds the mask into a packed bitmap, has potrace
 * trace it, and converts each traced path into a curve. The bitmap memory is needed only until the
 * trace returns, while the potrace state must live until the last path is converted. Parameters
 * and state are released before each return that follows their creation.
 */
#include "imaging/filters/MaskTracing.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/geometry/SxBezierCurve.h"

#include <potracelib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace
{
    constexpr int wordBits = (int) (sizeof (potrace_word) * 8);
    constexpr potrace_word leftmostBit = (potrace_word) 1 << (wordBits - 1);

    // bitmap.map points into words, so words must stay allocated as long as potrace reads the
    // bitmap.
    struct BitmapStorage
    {
        potrace_bitmap_t bitmap {};
        std::unique_ptr<potrace_word[]> words;
    };

    // Rows in the mask's order, leftmost pixel in the most significant bit, unused bits 0.
    bool buildBitmap (BitmapStorage& storage, const SxImageAlphaByte& mask, int low, int high)
    {
        const int w = mask.getWidth(), h = mask.getHeight();
        // Words per row, rounded up: with 64-bit words a width of 70 takes 2.
        const int dy = (w + wordBits - 1) / wordBits;
        // The trailing () zeroes the words; the loop below only sets bits and relies on it.
        storage.words.reset (new (std::nothrow) potrace_word[(size_t) dy * (size_t) h]());
        if (storage.words == nullptr)
            return false;
        storage.bitmap.w = w;
        storage.bitmap.h = h;
        storage.bitmap.dy = dy;
        storage.bitmap.map = storage.words.get();

        // With low = -1 the high limit is ignored too.
        const bool fixedRule = low == -1;
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* in = mask.getRow (y);
            potrace_word* row = storage.words.get() + (size_t) y * (size_t) dy;
            for (int x = 0; x < w; ++x)
            {
                const int v = in[x];
                const bool inside = fixedRule ? v > 75 : (v >= low && v <= high);
                if (inside)
                    row[x / wordBits] |= leftmostBit >> (x % wordBits);
            }
        }
        return true;
    }

    SxVertex toVertex (const potrace_dpoint_t& p)
    {
        return SxVertex ((float) p.x, (float) p.y, 1.0f);
    }

    SxBezierCurve::Segment samePoint (const potrace_dpoint_t& p)
    {
        const SxVertex v = toVertex (p);
        return { v, v, v };
    }

    // Starts the curve at the last segment's end point, so it finishes where it began although
    // closed is false. A path without segments gives an empty curve.
    SxBezierCurve curveFromPath (const potrace_path_t& path)
    {
        SxBezierCurve curve;
        curve.closed = false;
        curve.positivePath = path.sign == '+';
        const potrace_curve_t& c = path.curve;
        if (c.n <= 0)
            return curve;
        curve.segments.reserve ((size_t) c.n * 2 + 1);
        curve.segments.push_back (samePoint (c.c[c.n - 1][2])); // where the closed path starts
        for (int i = 0; i < c.n; ++i)
        {
            // The stored order is second control point, first control point, end point, which
            // differs from potrace's own.
            if (c.tag[i] == POTRACE_CURVETO)
                curve.segments.push_back ({ toVertex (c.c[i][1]), toVertex (c.c[i][0]), toVertex (c.c[i][2]) });
            else if (c.tag[i] == POTRACE_CORNER)
            {
                // A corner becomes two point entries, the corner itself and the segment's end,
                // hence the reserve of 2n + 1.
                curve.segments.push_back (samePoint (c.c[i][1]));
                curve.segments.push_back (samePoint (c.c[i][2]));
            }
        }
        return curve;
    }
}

void traceAlphaMaskToCurves (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask, int /*reserved*/,
                             int turdSize, int low, int high, float alphaMax)
{
    if (mask.isEmpty())
        return;
    BitmapStorage storage;
    if (! buildBitmap (storage, mask, low, high))
        return;

    potrace_param_t* param = potrace_param_default();
    if (param == nullptr)
    {
        std::fprintf (stderr, "Error allocating parameters: %s\n", std::strerror (errno));
        return;
    }
    param->turdsize = turdSize;
    param->alphamax = alphaMax;

    potrace_state_t* state = potrace_trace (param, &storage.bitmap);
    // The traced paths do not refer to the bitmap. From here on bitmap.map dangles and must not be
    // used.
    storage.words.reset();
    if (state == nullptr || state->status != POTRACE_STATUS_OK)
    {
        std::fprintf (stderr, "Error tracing bitmap: %s\n", std::strerror (errno));
        // potrace can return a state for an incomplete trace, and that state has to be freed as
        // well.
        if (state != nullptr)
            potrace_state_free (state);
        potrace_param_free (param);
        return;
    }

    std::vector<SxBezierCurve> traced;
    for (const potrace_path_t* path = state->plist; path != nullptr; path = path->next)
        traced.push_back (curveFromPath (*path));
    curves.insert (curves.end(), traced.begin(), traced.end());

    potrace_state_free (state);
    potrace_param_free (param);
}
