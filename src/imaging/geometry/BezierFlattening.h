#pragma once

#include "imaging/geometry/SxBezierCurve.h"

// Cubic segments of an outline and their flattening into polygons (the masks held as curves are
// drawn by flattening them and filling the polygon). Every caller passes a density of 100.
//
// With n anchors a closed curve has n segments and an open one n - 1, never fewer than 1. Segment i
// runs from anchor i, with controls handle 2 of anchor i and handle 1 of anchor i + 1, to anchor i + 1
// (anchor 0 after the last one of a closed curve). A single anchor makes one segment that leaves it
// along its handle 2 and comes back into it.

/** Coefficients of one segment per coordinate, the point at t being p0 + c t + b t^2 + a t^3. */
struct BezierSegmentCoefficients
{
    double ax, bx, cx, x0;
    double ay, by, cy, y0;
};

int bezierSegmentCount (const SxBezierCurve& curve) noexcept;
BezierSegmentCoefficients bezierSegmentCoefficients (const SxBezierCurve& curve, int segment);

/** Appends density + 1 points per segment (t = 0, 1/density, ... up to 1 + 0.1/density, t added up
    step by step in doubles). A closed curve then gets a copy of the list's first point when the
    list's last point differs from it. Never clears the list. */
void flattenBezierCurve (const SxBezierCurve& curve, SxVertexList& points, float density);
