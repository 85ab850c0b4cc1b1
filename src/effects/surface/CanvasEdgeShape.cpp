/*
 * Computes coverage between 0 and 1 for a painted canvas edge, at one point or over a whole mask.
 * Everything rests on edgeHash: edgeNoise blends its values along a line, edgeProfile turns
 * several such noises into one ragged side, and ragged keeps the smallest of the four sides. No
 * state is kept between calls, so fillEdgeMask can fill its rows in parallel.
 */
#include "effects/surface/CanvasEdgeShape.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <cmath>

namespace CanvasEdge
{
    namespace
    {
        constexpr uint32_t golden = 0x9E3779B9u;
        constexpr uint32_t sideOffsets[4] = { 0u, 1013u, 2027u, 3041u };   // left, right, top, bottom

        float clampUnit (float x) noexcept { return std::min (1.0f, std::max (0.0f, x)); }

        // Distances from the four sides in units of the shorter side.
        struct Sides
        {
            // sx and sy must stay declared before the distances, because members initialise in
            // declaration order and the distances use them. With aspect 2, sx is 2 and sy is 1, so
            // u = 0.25 gives l = 0.5 and r = 1.5.
            float sx, sy, l, r, tp, b;
            Sides (float u, float v, float aspect) noexcept
                : sx (std::max (aspect, 1.0f)), sy (std::max (1.0f / aspect, 1.0f)),
                  l (sx * u), r (sx * (1.0f - u)), tp (sy * v), b (sy * (1.0f - v)) {}
            float nearest() const noexcept { return std::min (std::min (l, r), std::min (tp, b)); }
        };

        float ragged (uint32_t s, const Sides& d, float m, float t) noexcept
        {
            // Left and right are followed from the top, top and bottom from the left. The smallest
            // profile wins, so one bare side is enough to bare the point.
            return std::min (std::min (edgeProfile (s + sideOffsets[0], d.l, d.tp, d.sy, m, t),
                                       edgeProfile (s + sideOffsets[1], d.r, d.tp, d.sy, m, t)),
                             std::min (edgeProfile (s + sideOffsets[2], d.tp, d.l, d.sx, m, t),
                                       edgeProfile (s + sideOffsets[3], d.b, d.l, d.sx, m, t)));
        }
    }

    float edgeHash (uint32_t x) noexcept
    {
        x ^= x >> 16;
        x *= 0x7FEB352Du;
        x ^= x >> 15;
        x *= 0x846CA68Bu;
        // Both operands fit in 24 bits, so the XOR is at most 16777215 and the quotient never
        // exceeds 1.
        return (float) ((x & 0xFFFFFFu) ^ (x >> 16)) / 16777215.0f;
    }

    float smoothstep (float x) noexcept { return x * x * (3.0f - 2.0f * x); }

    float edgeNoise (uint32_t seed, float position, uint32_t offset) noexcept
    {
        const float floored = std::floor (position);
        const auto k = (int32_t) floored;
        const float f = clampUnit (position - floored);
        const float w = smoothstep (f);
        // The right end of step k hashes the same number as the left end of step k + 1, which
        // keeps the noise continuous across whole positions.
        const uint32_t base = seed + (uint32_t) k * golden + offset;
        return edgeHash (base) * (1.0f - w) + edgeHash (base + golden) * w;
    }

    float edgeProfile (uint32_t seed, float d, float a, float L, float m, float t) noexcept
    {
        // cs is 0 at either end of the side and 1 from 3.5 margins inward, so the border deepens
        // near the corners.
        const float cs = smoothstep (clampUnit (std::min (a, L - a) / (3.5f * m)));
        const float omega = edgeNoise (seed, 5.0f * a, 0);
        const float mu = edgeNoise (seed, a / (1.35f * t), 71);
        const float gamma = edgeNoise (seed, a / (4.0f * t), 277);
        const float phi = edgeNoise (seed, a / (0.11f * t), 193);
        const float eta = smoothstep (clampUnit ((gamma - 0.2f) / 0.4f));
        // The noises push inset to at most 2m + 0.41t, and the ramp below reaches 1 another 0.08t
        // further in. The shortcut at 2m + t in edgeMaskValue depends on this bound, so larger
        // weights need a larger shortcut distance.
        const float inset = m * (0.55f + 0.8f * omega + 0.65f * (1.0f - cs)) + 0.55f * t * (mu - 0.5f)
                          + 0.27f * t * (phi - 0.5f) * eta;
        return smoothstep (clampUnit ((d - inset) / (0.16f * t) + 0.5f));
    }

    float edgeMaskValue (uint32_t seed, float u, float v, float aspect, float e, float f) noexcept
    {
        if (u >= 1.0f || v >= 1.0f || u <= 0.0f || v <= 0.0f || ! (aspect > 0.0f))
            return 0.0f;
        const float m = baseMargin + 0.075f * e;
        const float t = bandOf (f);
        const Sides d (u, v, aspect);
        if (d.nearest() > 2.0f * m + t)
            return 1.0f;
        return ragged (seed, d, m, t);
    }

    float brokenPaintValue (uint32_t seed, bool square, float u, float v, float aspect, float e, float f) noexcept
    {
        // Written as a negation so that NaN is refused too, and placed before Sides, which divides
        // by aspect.
        if (! (aspect > 0.0f))
            return 0.0f;
        const Sides d (u, v, aspect);
        float coverage = 1.0f;
        if (square)
        {
            if (! (d.nearest() >= baseMargin))
                return 0.0f;
        }
        else if ((coverage = edgeMaskValue (seed, u, v, aspect, 0.8f * e, f)) == 0.0f)
            return 0.0f;
        const float X = u * d.sx, Y = v * d.sy;
        const float nA = edgeNoise (seed, 83.0f * Y + 13.0f * X, 701);
        const float nB = edgeNoise (seed, 11.0f * Y, 601);
        // nB shifts this lookup by up to three noise steps, which bends the streaks. nC below 0.32
        // gives 0 and above 0.7 full strength.
        const float nC = edgeNoise (seed, 17.0f * X + 3.0f * nB, 503);
        return (0.65f + 0.35f * nA) * smoothstep (clampUnit ((nC - 0.32f) / 0.38f)) * coverage;
    }

    void fitAspectInBounds (SxBox& box, const SxBox& bounds) noexcept
    {
        const auto W = (int64_t) (box.maxX - box.minX), H = (int64_t) (box.maxY - box.minY);
        if (W == 0 || H == 0)
            return;
        const auto Dw = (int64_t) (bounds.maxX - bounds.minX), Dh = (int64_t) (bounds.maxY - bounds.minY);
        // Full width is tried first. A 200 by 100 box in 100 by 100 bounds gives Fh = 50 and top =
        // 25; a 100 by 200 box gives Fh = 200, so the height limits and Fw becomes 50.
        int64_t Fw = Dw, Fh = Dw * H / W;
        if (Fh > Dh)
        {
            Fw = W * Dh / H;
            Fh = Dh;
        }
        const auto left = (float) ((Dw - Fw) / 2), top = (float) ((Dh - Fh) / 2);
        box = SxBox (left, top, left + (float) Fw, top + (float) Fh);
    }

    uint32_t seedOf (float edgeVariation) noexcept
    {
        // A variation of 0.25 gives 25000, and -0.25 gives 4294942296.
        const double v = std::trunc ((double) edgeVariation * 100000.0);
        if (! std::isfinite (v))
            return 0;
        // Low 32 bits of the whole number (two's complement for negatives).
        return (uint32_t) (uint64_t) (int64_t) std::clamp (v, -9.0e18, 9.0e18);
    }

    float bandOf (float strokeSize) noexcept { return 0.018f + 0.04f * strokeSize; }

    void fillEdgeMask (SxImageAlphaByte& mask, int style, uint32_t seed, float strokeSize)
    {
        const int w = mask.getWidth(), h = mask.getHeight();
        if (mask.isEmpty() || style == none)
            return;
        const float aspect = (float) w / (float) h;
        const float t = bandOf (strokeSize);
        parallelForRows (h, rowsForPixels (w, 1 << 14), [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                uint8_t* row = mask.getRow (y);
                const float v = ((float) y + 0.5f) / (float) h;
                for (int x = 0; x < w; ++x)
                {
                    const Sides d (((float) x + 0.5f) / (float) w, v, aspect);
                    float value;
                    // Any style other than squareEdge takes the ragged branch, whose t + 0.05 is
                    // the 2m + t limit of edgeMaskValue with m = 0.025.
                    if (style == squareEdge)
                        value = d.nearest() >= baseMargin ? 1.0f : 0.0f;
                    else
                        value = d.nearest() > t + 0.05f ? 1.0f : ragged (seed, d, baseMargin, t);
                    row[x] = (uint8_t) (value * 255.0f + 0.5f);
                }
            }
        });
    }
}
