/*
 * Places a rectangle on the document and answers questions about it: where a point falls in its
 * unit square, whether it is hit or overlaps a box, and how a mask is drawn through it. Everything
 * rests on updateGeometry, which turns centre, size and orientation into corners and mapping
 * factors; the queries read those derived fields and go stale if the inputs change without a new
 * call. Rendering and corner remapping make that call themselves, rendering at its start and
 * remapping at its end.
 */
#include "imaging/geometry/SxTransform.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/geometry/SxSegment.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double halfPi = 1.57079632679489661923;

    // A corner inherits the centre's weight and both extra values; only its position differs.
    SxVertex cornerFrom (const SxVertex& centre, float x, float y)
    {
        SxVertex v (x, y, centre.weight);
        v.extra[0] = centre.extra[0];
        v.extra[1] = centre.extra[1];
        return v;
    }

    // Integer box of four points: the first sets both corners (minimum at most 50000, maximum at least 0),
    // the others widen it; the result is (minX, minY, maxX - 1, maxY - 1).
    SxBox boxOfCorners (const float (&xs)[4], const float (&ys)[4])
    {
        int minX = truncToInt (std::min (xs[0], 50000.0f));
        int minY = truncToInt (std::min (ys[0], 50000.0f));
        int maxX = truncToInt (std::max (xs[0], 0.0f));
        int maxY = truncToInt (std::max (ys[0], 0.0f));
        for (int i = 1; i < 4; ++i)
        {
            const int x = truncToInt (xs[i]), y = truncToInt (ys[i]);
            minX = std::min (minX, x);
            minY = std::min (minY, y);
            maxX = std::max (maxX, x);
            maxY = std::max (maxY, y);
        }
        // The maximum drops by one because the box counts whole pixels inclusively: corners from 0
        // to 100 give 0 to 99.
        return { (float) minX, (float) minY, (float) maxX - 1.0f, (float) maxY - 1.0f };
    }
}

void SxTransform::updateGeometry()
{
    const double s = std::sin (orientation), c = std::cos (orientation);
    const double W = size.x, H = size.y;
    // (ax, ay) is half the height axis pointing up and (bx, by) half the width axis pointing
    // right, so each corner is the centre plus or minus both.
    const float ax = (float) (H * -s * 0.5), ay = (float) (H * -c * 0.5);
    const float bx = (float) (W * c * 0.5), by = (float) (W * -s * 0.5);

    corner0 = cornerFrom (centre, centre.x + ax - bx, centre.y + ay - by);
    corner1 = cornerFrom (centre, centre.x - ax - bx, centre.y - ay - by);
    corner2 = cornerFrom (centre, centre.x + ax + bx, centre.y + ay + by);
    corner3 = cornerFrom (centre, centre.x - ax + bx, centre.y - ay + by);
    origin = corner0;

    const float ex = corner2.x - corner0.x, ey = corner2.y - corner0.y;
    const double len = std::sqrt ((double) ex * ex + (double) ey * ey);
    invEdge = (float) (1.0 / len);
    axisX = invEdge * ex;
    axisY = invEdge * ey;

    // The local coordinates take corner0 as origin and the width edge as unit length, so corner2
    // lands on (1, 0). For 200 x 100, corner1 lands on (0, 0.5) and corner3 on (1, 0.5).
    const double ux = ex / len, uy = ey / len;
    auto localX = [&] (const SxVertex& q) { return (float) ((ux * (q.x - origin.x) + uy * (q.y - origin.y)) / len); };
    auto localY = [&] (const SxVertex& q) { return (float) ((ux * (q.y - origin.y) - uy * (q.x - origin.x)) / len); };
    const float alpha = localX (corner1), beta = localY (corner1);
    const float gamma = localX (corner3), delta = localY (corner3);

    // For a true rectangle alpha is 0, gamma is 1 and delta equals beta, so k0, k1 and k2 come out
    // as 0 apart from rounding, and heightScale becomes 1 / height: with 200 x 100 it is 2 / 200 =
    // 0.01.
    const float invBeta = 1.0f / beta;
    const float q = delta * invBeta;
    const float p = gamma - alpha * q;
    k0 = -alpha;
    k1 = (float) (((double) p - 1.0) / q);
    k2 = q - 1.0f;
    heightScale = invBeta * invEdge;

    // A zero width or height makes the reciprocals above infinite or not-a-number.
    degenerate = ! (len > 0.0 && beta != 0.0f && std::isfinite (invEdge) && std::isfinite (heightScale)
                    && std::isfinite (k0) && std::isfinite (k1) && std::isfinite (k2)
                    && std::isfinite (axisX) && std::isfinite (axisY));
}

void SxTransform::rescale (const SxVertex& newDocumentSize, const SxVertex& oldDocumentSize, int mode)
{
    scaleByMode (centre, newDocumentSize, oldDocumentSize, mode);
    scaleByMode (size, newDocumentSize, oldDocumentSize, mode);
}

void SxTransform::mapToUnitSquare (float& x, float& y) const
{
    if (degenerate)
    {
        // (-1, -1) lies outside the half-open range 0 to 1 that the callers test, so an item
        // without area covers nothing.
        x = y = -1.0f;
        return;
    }
    // The offset from corner0 is projected on the two axes and scaled to edge lengths. With 200 x
    // 100 unrotated, an offset of (50, 25) gives lx = 50 / 200 = 0.25 and ly = 25 * 0.01 = 0.25.
    // ly is needed first, since lx contains k0 * ly.
    const float dx = x - origin.x, dy = y - origin.y;
    const float ly = (dy * axisX - dx * axisY) * heightScale;
    const float lx = (dx * axisX + dy * axisY) * invEdge + k0 * ly;
    x = (float) ((double) lx / (double) (1.0f + k1 * ly));
    y = (float) ((double) ly / (double) (1.0f + k2 * lx));
}

void SxTransform::mapFromUnitSquare (float& u, float& v) const
{
    // Walks v down the left and right edges, then u across between the two points found. Both
    // results are computed before u is overwritten, because y depends on u too.
    const float lx = corner0.x + v * (corner1.x - corner0.x), ly = corner0.y + v * (corner1.y - corner0.y);
    const float rx = corner2.x + v * (corner3.x - corner2.x), ry = corner2.y + v * (corner3.y - corner2.y);
    const float x = lx + u * (rx - lx), y = ly + u * (ry - ly);
    u = x;
    v = y;
}

SxBox SxTransform::getBoundingBox() const
{
    const float xs[4] = { corner0.x, corner1.x, corner2.x, corner3.x };
    const float ys[4] = { corner0.y, corner1.y, corner2.y, corner3.y };
    return boxOfCorners (xs, ys);
}

SxVertex SxTransform::getHandlePoint (int kind) const
{
    switch (kind)
    {
        case 0: return corner0;
        case 1: return corner1;
        case 2: return corner2;
        case 3: return corner3;
        case 4: return midpointVertex (corner0, corner2);
        case 5: return midpointVertex (corner1, corner3);
        case 6: return midpointVertex (corner0, corner1);
        case 7: return midpointVertex (corner2, corner3);
        default: return {};
    }
}

float SxTransform::edgeFeather (float x, float y, bool ramp) const
{
    float u = x, v = y;
    mapToUnitSquare (u, v);
    const float inside = (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f) ? 1.0f : 0.0f;
    if (! ramp)
        return inside;

    // t is in unit-square lengths, so the overshoot times the extent is the distance in pixels: at
    // width 100, t = 1.004 lies 0.4 pixels outside and leaves a coverage of 0.6. The two
    // directions multiply, which rounds off the coverage near corners.
    auto falloff = [] (double t, double extent)
    {
        if (t < 0.0)
            return std::min (-t * extent, 1.0);
        if (t > 1.0)
            return std::min (extent * (t - 1.0), 1.0);
        return 0.0;
    };
    const double r = (1.0 - falloff (u, size.x)) * (1.0 - falloff (v, size.y));
    return r < 1.0 ? (float) r : inside;
}

bool SxTransform::hitTest (const SxVertex& point) const
{
    return edgeFeather (point.x, point.y, true) != 0.0f;
}

bool SxTransform::intersectsBox (const SxBox& box) const
{
    // Three tests in turn: an item corner in the box, all box corners on the item, then crossing
    // outlines. The first needs a set box, so an empty one skips it.
    if (! isEmptyBox (box))
        for (const SxVertex* c : { &corner0, &corner2, &corner1, &corner3 })
            if (box.minX <= c->x && c->x <= box.maxX && box.minY <= c->y && c->y <= box.maxY)
                return true;

    // Catches a box lying wholly within the item, where no outlines cross and no item corner is in
    // the box.
    if (edgeFeather (box.minX, box.minY, true) != 0.0f && edgeFeather (box.minX, box.maxY, true) != 0.0f
        && edgeFeather (box.maxX, box.minY, true) != 0.0f && edgeFeather (box.maxX, box.maxY, true) != 0.0f)
        return true;

    // Edges follow the outline 0, 1, 3, 2, as the corner numbers do not run round it. This test is
    // what finds a cross shape, such as a wide flat item over a tall narrow box, where neither
    // holds a corner of the other.
    const SxSegment itemEdges[4] = { { corner0, corner1 }, { corner1, corner3 }, { corner3, corner2 }, { corner2, corner0 } };
    const SxVertex tl (box.minX, box.minY), bl (box.minX, box.maxY), br (box.maxX, box.maxY), tr (box.maxX, box.minY);
    const SxSegment boxEdges[4] = { { tl, bl }, { bl, br }, { br, tr }, { tr, tl } };

    // Any crossing of the outlines means overlap, however many there are and wherever they lie.
    for (const auto& e : itemEdges)
        for (const auto& f : boxEdges)
        {
            SxVertex crossing;
            if (segmentIntersection (e, f, crossing))
                return true;
        }
    return false;
}

void SxTransform::renderAlphaThrough (SxImageAlphaByte& destination, const SxImageAlphaByte& source, const SxBox* clip,
                                      bool /*feather*/, bool bilinear, float opacity)
{
    // Centre, size or orientation may have changed since the last call, and both the degenerate
    // flag and the region depend on them.
    updateGeometry();
    if (degenerate || destination.isEmpty() || source.isEmpty())
        return;

    SxBox region = getBoundingBox();
    if (! isEmptyBox (region))
    {
        // The margin only adds candidate pixels; the unit-square test in the loop decides which of
        // them are drawn.
        region.minX -= 2.0f;
        region.minY -= 2.0f;
        region.maxX += 2.0f;
        region.maxY += 2.0f;
    }
    const SxBox bounds (0.0f, 0.0f, (float) destination.getWidth() - 1.0f, (float) destination.getHeight() - 1.0f);
    clipRectToBounds (region, bounds);
    if (clip != nullptr)
    {
        clipRectToBounds (region, *clip);
        // The clip box may reach past the destination (or, clipped to a 1 x 1 image, the region reads as unset).
        region.minX = std::max (region.minX, 0.0f);
        region.minY = std::max (region.minY, 0.0f);
        region.maxX = std::min (region.maxX, bounds.maxX);
        region.maxY = std::min (region.maxY, bounds.maxY);
    }

    const int top = truncToInt (region.minY), left = truncToInt (region.minX);
    // A fractional maximum such as -0.5 has to become -1, which leaves the range empty; truncation
    // toward zero would turn it into pixel 0.
    const int bottom = truncToInt (std::floor (region.maxY)), right = truncToInt (std::floor (region.maxX));
    if (top > bottom || left > right)
        return;

    const int sw = source.getWidth(), sh = source.getHeight();
    const float fsw = (float) sw, fsh = (float) sh;
    const bool fullOpacity = opacity == 1.0f;
    const SxTransform& self = *this;

    // The rows passed in count from 0 and are shifted by top. Each call writes only the
    // destination rows of its own range and reads the mapping, which must not change meanwhile.
    parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int firstRow, int endRow)
    {
        for (int y = top + firstRow; y < top + endRow; ++y)
        {
            uint8_t* dst = destination.getRow (y);
            for (int x = left; x <= right; ++x)
            {
                float u = (float) x, v = (float) y;
                self.mapToUnitSquare (u, v);
                if (! (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                    continue;

                const float sx = u * fsw, sy = v * fsh;
                int sample;
                if (! bilinear)
                {
                    // Nearest sample: u = 0.75 across a source 4 wide gives sx = 3 and so column
                    // 3.
                    const int c = std::min ((int) sx, sw - 1), r = std::min ((int) sy, sh - 1);
                    sample = source.getRow (r)[c];
                }
                else
                {
                    const ByteTap ty = byteTap (sy, sh);
                    sample = bilinearByte (source.getRow (ty.i0), source.getRow (ty.i1), byteTap (sx, sw), ty.w);
                }
                if (! fullOpacity)
                    sample = (int) ((float) sample * opacity) & 0xff;

                const int d = dst[x];
                // A pixel never gets darker and cannot pass 255, as at most 255 - d is added. With
                // d = 100 and sample = 128 it adds 128 * 155 / 255 = 77, giving 177.
                dst[x] = (uint8_t) (d + sample * (255 - d) / 255);
            }
        }
    });
}

// Each corner is expressed in the source's unit square and read back out of the target's, so all
// three items need up-to-date geometry beforehand. A source without area sends every corner to one
// point, which leaves this item with size 0 and degenerate.
void SxTransform::remapCorners (const SxTransform& target, const SxTransform& source)
{
    SxVertex mapped[4];
    const SxVertex* corners[4] = { &corner0, &corner1, &corner2, &corner3 };
    for (int i = 0; i < 4; ++i)
    {
        float x = corners[i]->x, y = corners[i]->y;
        source.mapToUnitSquare (x, y);
        target.mapFromUnitSquare (x, y);
        mapped[i] = SxVertex (x, y);
    }

    // The mapped corners may form a skewed shape. Taking the shortest distance between opposite
    // edges turns it back into a width and a height, neither above 65535.
    const float height = (float) segmentDistance ({ mapped[1], mapped[3] }, { mapped[0], mapped[2] });
    const float width = (float) segmentDistance ({ mapped[1], mapped[0] }, { mapped[3], mapped[2] });
    size = SxVertex (width, height);
    centre = midpointVertex (mapped[0], mapped[3]);

    // The angle is taken along the longer axis, where rounding in the corners turns the direction
    // least.
    if (width > height)
    {
        const SxVertex leftEdge = midpointVertex (mapped[0], mapped[1]);
        // atan2 with x first gives the angle of the height axis; the width axis is a quarter turn
        // further, hence the subtraction. An unrotated item has a difference such as (50, 0), so
        // pi / 2 - pi / 2 = 0. The result may differ from the old angle by a full turn.
        const float a = std::atan2 (centre.x - leftEdge.x, centre.y - leftEdge.y);
        orientation = (float) ((double) a - halfPi);
    }
    else
    {
        const SxVertex topEdge = midpointVertex (mapped[0], mapped[2]);
        orientation = std::atan2 (centre.x - topEdge.x, centre.y - topEdge.y);
    }
    updateGeometry();
}
