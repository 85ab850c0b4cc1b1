/*
 * Supplies the plane geometry shared by the imaging code: distances, rotations, scaling between
 * document sizes, polyline smoothing and box clipping. The functions keep no state, and many
 * change their arguments in place. Point rotation goes through the vector rotation, and clipping
 * relies on the empty-box test to recognise a box that stands for the whole area.
 */
#include "imaging/geometry/SxGeometry.h"

#include <algorithm>
#include <cmath>

float pointDistance (float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    return std::sqrt (dx * dx + dy * dy);
}

SxVertex midpointVertex (const SxVertex& a, const SxVertex& b)
{
    return { (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f };
}

SxVertex perpendicularVertex (float x, float y, bool clockwise)
{
    return clockwise ? SxVertex (y, -x) : SxVertex (-y, x);
}

void rotateVector (float& x, float& y, float angle)
{
    const float c = std::cos (angle), s = std::sin (angle);
    // Both results need the old x and y, so they are held back until both are computed. With y
    // growing down, a positive angle turns (1, 0) towards (0, 1), clockwise on screen.
    const float nx = x * c - y * s;
    const float ny = x * s + y * c;
    x = nx;
    y = ny;
}

void rotatePointAbout (SxVertex& point, const SxVertex& centre, float angle)
{
    float dx = point.x - centre.x, dy = point.y - centre.y;
    rotateVector (dx, dy, angle);
    point.x = centre.x + dx;
    point.y = centre.y + dy;
}

void scaleByMode (float& x, float& y, float targetWidth, float targetHeight,
                  float sourceWidth, float sourceHeight, int mode)
{
    // Both source extents must be non-zero. From 1000 x 500 to 500 x 500 the ratios are 0.5 and 1,
    // so (100, 100) becomes (50, 100) stretched, (100, 100) filled, (50, 50) fitted and (50, 175)
    // fitted and centred.
    const float rx = targetWidth / sourceWidth;
    const float ry = targetHeight / sourceHeight;
    switch (mode)
    {
        case scaleStretch:
            x *= rx;
            y *= ry;
            break;
        case scaleFill:
        {
            const float r = std::max (rx, ry);
            x *= r;
            y *= r;
            break;
        }
        case scaleFit:
        {
            const float r = std::min (rx, ry);
            x *= r;
            y *= r;
            break;
        }
        case scaleFitAndCentre:
        {
            const float r = std::min (rx, ry);
            const float sx = x * r, sy = y * r;
            x = (float) ((double) sx + ((double) targetWidth - (double) (r * sourceWidth)) * 0.5);
            y = (float) ((double) sy + ((double) targetHeight - (double) (r * sourceHeight)) * 0.5);
            break;
        }
        default:
            break;
    }
}

void normalizeVector3 (float& x, float& y, float& z)
{
    const float inv = 1.0f / std::sqrt (x * x + y * y + z * z);
    x *= inv;
    y *= inv;
    z *= inv;
}

void smoothPolyline (SxVertexList& list, float t)
{
    if (list.size() < 3)
        return;
    for (size_t i = 1; i + 1 < list.size(); ++i)
    {
        // prev has already been smoothed by the previous step, so the result depends on list
        // direction. With t 1, x values 0, 10, 0, 10 become 0, 0, 5, 10.
        const SxVertex& prev = list[i - 1];
        const SxVertex& next = list[i + 1];
        SxVertex& v = list[i];
        v.x = (1.0f - t) * v.x + t * 0.5f * (prev.x + next.x);
        v.y = (1.0f - t) * v.y + t * 0.5f * (prev.y + next.y);
    }
}

bool isEmptyBox (const SxBox& b)
{
    const bool unset = b.minX == SxBox::unsetMin && b.minY == SxBox::unsetMin
                    && b.maxX == SxBox::unsetMax && b.maxY == SxBox::unsetMax;
    const bool zero = b.minX == 0.0f && b.minY == 0.0f && b.maxX == 0.0f && b.maxY == 0.0f;
    return unset || zero;
}

void clipRectToBounds (SxBox& box, const SxBox& bounds)
{
    if (isEmptyBox (box))
    {
        box = bounds;
        return;
    }
    // A box wholly outside collapses onto the nearest edge instead of vanishing: columns 120 to
    // 150 against bounds 0 to 99 become 99 to 99.
    box.minX = std::min (std::max (box.minX, bounds.minX), bounds.maxX);
    box.maxX = std::max (std::min (box.maxX, bounds.maxX), bounds.minX);
    box.minY = std::min (std::max (box.minY, bounds.minY), bounds.maxY);
    box.maxY = std::max (std::min (box.maxY, bounds.maxY), bounds.minY);
}
