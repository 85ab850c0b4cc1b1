/*
 * Builds a filled mask from a photo by way of vector outlines. The build function runs the whole
 * path: it reduces the photo to grey, lets the given edge filter rewrite it, traces the result
 * into Bezier curves, then scales, smooths, flattens and fills them one at a time. The other
 * functions are its steps or supply its arguments, such as the working size and the edge filter.
 * Nothing is kept between calls; each build allocates its own buffers.
 */
#include "effects/stroke/impressionism/DetailMask.h"

#include "gpu/edges/TensorEdgeMask.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/filters/MaskTracing.h"
#include "imaging/pixels/AlphaMaskUtilities.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/pixels/PolygonFill.h"
#include "imaging/sampling/Resampling.h"
#include "imaging/geometry/BezierFlattening.h"
#include "imaging/geometry/SxBezierCurve.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    constexpr int workingSide = 1500;
    constexpr int traceLow = 75, traceHigh = 255;
    constexpr float cornerThreshold = 1.0f;
    constexpr int unusedTraceValue = 200000;
    constexpr float handleSmoothing = 0.2f;
    constexpr float flatteningDensity = 100.0f;

    double now() { return juce::Time::getMillisecondCounterHiRes(); }

    // Any non-finite amount counts as 0, so positive infinity gives 0 and not 1.
    float clampUnit (float v) { return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f; }

    // The photo at the working size on white, as grey (R + G + B) / 3.
    void greyWorkingImage (const SxImageRgbaBytes& photo, DetailMask::Size size, SxImageAlphaByte& grey)
    {
        SxImageRgbaBytes reduced (size.width, size.height);
        resampleBox (reduced, photo, SxBox (0.0f, 0.0f, (float) photo.getWidth() - 1.0f, (float) photo.getHeight() - 1.0f),
                     SxBox (0.0f, 0.0f, (float) size.width - 1.0f, (float) size.height - 1.0f), 1);
        SxImageRgbaBytes white (size.width, size.height);
        // The opaque white base makes transparent areas of the photo come out white instead of
        // taking whatever colour lies under zero alpha.
        white.fill (0xffffffffu);
        compositeOver (white, reduced);
        alphaFromRgbaMean (grey, white);
    }
}

void DetailMask::tensorEdges (SxImageAlphaByte& grey, float amount)
{
    // The first value falls as the amount rises: 0.5 at amount 0, 0.3 at 0.4 and 0 at 1.
    tensorEdgeMask (grey, false, (1.0f - amount) * 0.5f, 4.675f, 2.5f);
}

DetailMask::Size DetailMask::workingSize (int width, int height) noexcept
{
    // A side of 1 or less leaves here, since its extent of 0 would be a divisor below. The 64-bit
    // type keeps the products from overflowing.
    const int64_t w = width - 1, h = height - 1;
    if (w <= 0 || h <= 0)
        return { width, height };
    // For 3000 x 2000, e = 1999 x 1499 / 2999 = 999, giving 1500 x 1000. For 2000 x 3000, e is
    // 2248, so the other branch gives 1000 x 1500. Smaller photos are enlarged: 300 x 200 becomes
    // 1500 x 998.
    const int64_t e = h * (workingSide - 1) / w;
    if (e < workingSide)
        return { workingSide, (int) e + 1 };
    return { (int) (w * (workingSide - 1) / h + 1), workingSide };
}

int DetailMask::turdSize (float amount) noexcept
{
    // Amount 0 gives 250, 0.5 gives 125 and 1 gives 0, so more detail keeps smaller regions.
    return (int) ((1.0f - clampUnit (amount)) * 0.5f * 500.0f);
}

void DetailMask::sweepVertices (SxBezierCurve& curve)
{
    auto& s = curve.segments;
    if (s.size() < 3)
        return;
    for (size_t k = 1; k + 1 < s.size(); ++k)
    {
        // Updating in place makes the result depend on direction. For x values 0, 10, 0, 10 the
        // second becomes 8, and the third becomes 0.1 x (8 + 10) = 1.8. The first and last
        // vertices stay fixed.
        auto& v = s[k].mAnchor;
        v.x = 0.8f * v.x + 0.1f * (s[k - 1].mAnchor.x + s[k + 1].mAnchor.x);
        v.y = 0.8f * v.y + 0.1f * (s[k - 1].mAnchor.y + s[k + 1].mAnchor.y);
    }
}

void DetailMask::smoothCurveHandles (SxBezierCurve& curve, float amount)
{
    auto& s = curve.segments;
    if (s.size() < 3)
        return;
    const float keep = 1.0f - amount;
    for (size_t i = 1; i + 1 < s.size(); ++i)
    {
        const SxVertex& p = s[i].mAnchor;
        const SxVertex& prev = s[i - 1].mAnchor;
        const SxVertex& next = s[i + 1].mAnchor;
        float tx = next.x - prev.x, ty = next.y - prev.y;
        const float length = std::sqrt (tx * tx + ty * ty);
        // When both neighbours coincide the direction stays (0, 0), which avoids a division by
        // zero and draws the handles toward the vertex itself.
        if (length > 0.0f)
        {
            tx /= length;
            ty /= length;
        }
        // For anchors at x = 0, 10 and 30 on a line, back is 5 and ahead is 10, so the smooth
        // handles lie at 5 and 20. With amount 0.2, an incoming handle at 8 moves to 0.8 x 8 + 0.2
        // x 5 = 7.4.
        const float back = std::hypot (p.x - prev.x, p.y - prev.y) / 2.0f;
        const float ahead = std::hypot (next.x - p.x, next.y - p.y) / 2.0f;

        SxVertex in = p, out = p;
        in.x = keep * s[i].mHandle1.x + amount * (p.x - tx * back);
        in.y = keep * s[i].mHandle1.y + amount * (p.y - ty * back);
        in.extra[2] = 0.0f;
        out.x = keep * s[i].mHandle2.x + amount * (p.x + tx * ahead);
        out.y = keep * s[i].mHandle2.y + amount * (p.y + ty * ahead);
        s[i].mHandle1 = in;
        s[i].mHandle2 = out;
    }
}

SxRef<SxImageAlphaByte> DetailMask::build (const SxImageRgbaBytes& photo, Size working, float amount, int width,
                                           int height, EdgeFilter edges, Timings* timings)
{
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (std::max (width, 0), std::max (height, 0)));
    Timings t;
    // The mask already exists at this point, so the caller gets an object even for unusable input;
    // timings is then left unwritten.
    if (photo.isEmpty() || mask->isEmpty() || working.width <= 0 || working.height <= 0)
        return mask;
    amount = clampUnit (amount);

    double start = now();
    SxImageAlphaByte grey (1, 1);
    greyWorkingImage (photo, working, grey);
    // Without a filter the plain grey image is traced.
    if (edges != nullptr)
        edges (grey, amount);
    t.edges = now() - start;

    start = now();
    std::vector<SxBezierCurve> outlines;
    traceAlphaMaskToCurves (outlines, grey, unusedTraceValue, turdSize (amount), traceLow, traceHigh, cornerThreshold);
    t.tracing = now() - start;
    t.outlines = (int) outlines.size();

    const SxVertex target ((float) width, (float) height), source ((float) grey.getWidth(), (float) grey.getHeight());
    SxVertexList points;
    for (auto& outline : outlines)
    {
        start = now();
        // Anchors and handles are scaled together and before smoothing, so directions and chord
        // lengths are measured in output pixels.
        for (auto& segment : outline.segments)
            for (SxVertex* v : { &segment.mAnchor, &segment.mHandle1, &segment.mHandle2 })
                scaleByMode (*v, target, source, 1);
        // The anchors must move first, because the handles are then derived from their new
        // positions.
        sweepVertices (outline);
        smoothCurveHandles (outline, handleSmoothing);
        // The list is reused across outlines; without clearing, the previous outline's points
        // would join this polygon.
        points.clear();
        flattenBezierCurve (outline, points, flatteningDensity);
        const double flattened = now();
        t.flattening += flattened - start;
        // Each fill overwrites earlier ones, so the outlines must be handled in traced order: a
        // hole filled before its surrounding region would be covered again.
        fillPolygonMask (points, *mask, outline.positivePath ? 255 : 0);
        t.fill += now() - flattened;
    }
    if (timings != nullptr)
        *timings = t;
    return mask;
}
