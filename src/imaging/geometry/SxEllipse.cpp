/*
 * Measures, hit-tests and rasterises a feathered, rotated ellipse. The hit test and the mask
 * renderer both turn an offset from the centre into one falloff number, so they share the same
 * idea of the outline. Rendering refreshes the cached rotation terms first; the hit test, handle
 * points and bounding box use them as last computed, so updateRotation has to follow a change of
 * angle. The renderer then picks a pixel region and fills its rows in parallel.
 */
#include "imaging/geometry/SxEllipse.h"

#include "imaging/pixels/PixelMath.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Falloff t of a document offset d from the centre: 0 inside the inner core, rising linearly
    // through the feather ring, 1 on and outside the ellipse. Empty ellipses give 1 everywhere.
    struct Falloff
    {
        // makeFalloff fills these by position, so its list has to follow this declaration order.
        bool empty, rotated;
        double cosA, sinA, radiusX, radiusY, inner;

        float at (float dxf, float dyf) const noexcept
        {
            // Returning here keeps a zero radius out of the divisions below. Negative radii pass
            // and act like positive ones, because u and v are squared.
            if (empty)
                return 1.0f;
            double dx = dxf, dy = dyf;
            if (rotated)
            {
                const double rx = cosA * dx + sinA * dy;
                dy = cosA * dy - sinA * dx;
                dx = rx;
            }
            const double u = dx / radiusX, v = dy / radiusY;
            const double r = std::sqrt (u * u + v * v);
            // r is 1 on the outline. With inner 0.5, a point at r 0.75 gives t = 0.25 / 0.5 = 0.5;
            // inner has to stay below 1 or the divisor reaches zero.
            float t = (float) ((r - inner) / (1.0 - inner));
            if (! (t > 0.0f)) // also catches not-a-number
                t = 0.0f;
            if (t > 1.0f)
                t = 1.0f;
            return t;
        }
    };

    Falloff makeFalloff (const SxEllipse& e, double inner)
    {
        return { e.isEmpty(), e.angle != 0.0, e.cos, e.sin, (double) e.radii.x, (double) e.radii.y, inner };
    }
}

void SxEllipse::updateRotation()
{
    cos = std::cos (angle);
    sin = std::sin (angle);
    cos2 = cos;
    negSin = -sin;
    invRadiusX = 1.0 / (double) radii.x;
    invRadiusY = 1.0 / (double) radii.y;
}

SxVertex SxEllipse::handlePoint (int kind) const
{
    float ox, oy;
    switch (kind)
    {
        case 0: ox = 0.0f;      oy = -radii.y; break;
        case 1: ox = radii.x;   oy = 0.0f;     break;
        case 2: ox = 0.0f;      oy = radii.y;  break;
        case 3: ox = -radii.x;  oy = 0.0f;     break;
        default: return {};
    }
    if (angle != 0.0)
    {
        // negSin holds -sin, so this rotates out of the ellipse's frame. With radii (20, 10) and a
        // quarter turn, handle 0 starts at (0, -10) and lands near (10, 0), right of the centre.
        const double rx = ox * cos2 + oy * negSin;
        const double ry = oy * cos2 - ox * negSin;
        ox = (float) rx;
        oy = (float) ry;
    }
    return { centre.x + ox, centre.y + oy };
}

bool SxEllipse::contains (const SxVertex& point) const
{
    return makeFalloff (*this, inner).at (point.x - centre.x, point.y - centre.y) < 1.0f;
}

void SxEllipse::rescale (const SxVertex& newSize, const SxVertex& oldSize, int mode)
{
    scaleByMode (centre, newSize, oldSize, mode);
    scaleByMode (radii, newSize, oldSize, mode);
}

SxBox SxEllipse::getBoundingBox() const
{
    const float signs[4][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i)
    {
        float ox = signs[i][0] * radii.x, oy = signs[i][1] * radii.y;
        if (angle != 0.0)
        {
            const double rx = ox * cos2 + oy * negSin;
            const double ry = oy * cos2 - ox * negSin;
            ox = (float) rx;
            oy = (float) ry;
        }
        const float x = centre.x + ox, y = centre.y + oy;
        if (i == 0)
        {
            // The first corner seeds the box, with minima capped at 50000 and maxima raised to at
            // least 0; later corners can only widen it. Centre (50, 40), radii (20, 10) and no
            // rotation give (30, 30, 69, 49).
            minX = truncToInt (std::min (x, 50000.0f));
            minY = truncToInt (std::min (y, 50000.0f));
            maxX = truncToInt (std::max (x, 0.0f));
            maxY = truncToInt (std::max (y, 0.0f));
            continue;
        }
        minX = std::min (minX, truncToInt (x));
        minY = std::min (minY, truncToInt (y));
        maxX = std::max (maxX, truncToInt (x));
        maxY = std::max (maxY, truncToInt (y));
    }
    return { (float) minX, (float) minY, (float) maxX - 1.0f, (float) maxY - 1.0f };
}

void SxEllipse::renderMask (SxImageAlphaByte& mask, bool insideOn, bool boxOnly)
{
    updateRotation();
    if (mask.isEmpty())
        return;

    const SxBox bounds (0.0f, 0.0f, (float) mask.getWidth() - 1.0f, (float) mask.getHeight() - 1.0f);
    SxBox region = bounds;
    if (boxOnly)
    {
        region = getBoundingBox();
        clipRectToBounds (region, bounds);
    }
    // Both ends are inclusive, hence the + 1 in the row and pixel counts below.
    const int top = truncToInt (region.minY), left = truncToInt (region.minX);
    const int bottom = truncToInt (std::floor (region.maxY)), right = truncToInt (std::floor (region.maxX));
    if (top > bottom || left > right)
        return;

    const Falloff falloff = makeFalloff (*this, (double) (float) inner);
    const float cx = centre.x, cy = centre.y;

    parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int firstRow, int endRow)
    {
        for (int y = top + firstRow; y < top + endRow; ++y)
        {
            // Dither noise: each row seeds its own generator from the shared system source, so the
            // source's lock is taken twice per row rather than once per pixel.
            const auto seedHigh = (juce::int64) (systemRandomFloat() * 16777216.0f);
            const auto seedLow = (juce::int64) (systemRandomFloat() * 16777216.0f);
            juce::Random noise ((seedHigh << 24) | seedLow);

            uint8_t* row = mask.getRow (y);
            const float dy = (float) y - cy;
            for (int x = left; x <= right; ++x)
            {
                const float t = falloff.at ((float) x - cx, dy);
                // Smoothstep flattens both ends of the linear ramp, so the feather joins the core
                // and the outside without a crease: t 0.25 gives 0.0625 * 2.5, about 0.156.
                const float s = t * t * (3.0f - 2.0f * t);
                const float value = insideOn ? 1.0f - s : s;
                const float n = noise.nextFloat();
                // The noise shifts the level by up to 1.5 either way, which breaks up banding. A
                // value of 1 gives 253 to 256 and a value of 0 gives -1 to 1, so the result can
                // leave the byte range before the clamp.
                const int byte = (int) (value * 255.0f + (n - 0.5f) * 3.0f);
                row[x] = clampToByte (byte);
            }
        }
    });
}
