/*
 * Turns Bezier outlines into point lists in two steps: each segment's control points become cubic
 * polynomial coefficients, which are then evaluated at evenly spaced t. The segment count drives
 * the loop, and the same count bounds the segment index that the coefficient function accepts.
 * Points are appended to the caller's list, so several curves can share one.
 */
#include "imaging/geometry/BezierFlattening.h"

#include <algorithm>
#include <cmath>

int bezierSegmentCount (const SxBezierCurve& curve) noexcept
{
    const int n = (int) curve.segments.size();
    if (n == 0)
        return 0;
    // A single open anchor gives max (1, 0) = 1, so it still yields a segment.
    return std::max (1, curve.closed ? n : n - 1);
}

BezierSegmentCoefficients bezierSegmentCoefficients (const SxBezierCurve& curve, int segment)
{
    const auto& anchors = curve.segments;
    const int n = (int) anchors.size();
    const auto& from = anchors[(size_t) segment];
    // The modulo joins the last anchor to anchor 0: with n = 3, segment 2 ends at (2 + 1) % 3 = 0.
    // The curve must have an anchor, since n = 0 would divide by zero.
    const auto& to = anchors[(size_t) ((segment + 1) % n)];

    const SxVertex p0 = from.mAnchor;
    const SxVertex p1 = from.mHandle2;
    const SxVertex p2 = n == 1 ? from.mAnchor : to.mHandle1;
    const SxVertex p3 = to.mAnchor;

    BezierSegmentCoefficients k;
    // For x values 0, 1, 3, 4 this gives cx = 3, bx = 6 - 3 = 3 and ax = 4 - 3 - 3 = -2; at t = 1
    // the sum 0 + 3 + 3 - 2 is p3's 4. The order matters, as bx uses cx and ax uses both.
    k.cx = 3.0 * ((double) p1.x - (double) p0.x);
    k.bx = 3.0 * ((double) p2.x - (double) p1.x) - k.cx;
    k.ax = ((double) p3.x - (double) p0.x) - k.bx - k.cx;
    k.x0 = p0.x;
    k.cy = 3.0 * ((double) p1.y - (double) p0.y);
    k.by = 3.0 * ((double) p2.y - (double) p1.y) - k.cy;
    k.ay = ((double) p3.y - (double) p0.y) - k.by - k.cy;
    k.y0 = p0.y;
    return k;
}

void flattenBezierCurve (const SxBezierCurve& curve, SxVertexList& points, float density)
{
    const int segments = bezierSegmentCount (curve);
    if (segments == 0)
        return;
    const double step = 1.0 / (double) density;
    // The extra tenth of a step keeps the end point when rounding errors in the summed t carry it
    // slightly past 1; at density 100 the limit is 1.001.
    const double tEnd = 1.0 + 0.1 * step;
    // A density that is not a positive finite number would never reach the end.
    if (! (tEnd >= 0.0) || ! (step > 0.0) || ! std::isfinite (step))
        return;

    for (int s = 0; s < segments; ++s)
    {
        const auto k = bezierSegmentCoefficients (curve, s);
        for (double t = 0.0; t <= tEnd; t += step)
            points.emplace_back ((float) (k.x0 + (k.cx + (k.bx + k.ax * t) * t) * t),
                                 (float) (k.y0 + (k.cy + (k.by + k.ay * t) * t) * t));
    }

    if (curve.closed && ! points.empty())
    {
        // A copy, so it stays usable while the list grows.
        const SxVertex first = points.front();
        const SxVertex& last = points.back();
        if (last.x != first.x || last.y != first.y)
            points.emplace_back (first.x, first.y);
    }
}
