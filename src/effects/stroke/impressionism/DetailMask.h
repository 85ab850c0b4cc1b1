#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

#include <vector>

class SxBezierCurve;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// The extra-detail mask of an Impressionism render: the photo reduced to 1500 pixels on its longer
// side, flattened onto white, turned grey and filtered into an edge mask; the regions of 75 and above
// are traced into outlines, smoothed, scaled to the render size and filled (holes cut, islands
// refilled, in outline order). Where tracing finds nothing the mask stays zero.
namespace DetailMask
{
    /** Turns the grey working image into its edge mask in place, for an extra-detail amount. */
    using EdgeFilter = void (*) (SxImageAlphaByte& grey, float extraPaintDetail);

    /** The GPU tensor edge mask with (1 - amount) x 0.5, 4.675 and 2.5. */
    void tensorEdges (SxImageAlphaByte& grey, float extraPaintDetail);

    struct Size { int width = 0, height = 0; };

    /** 1500 on the longer side: with w = width - 1 and h = height - 1, e = h x 1499 / w; e < 1500 gives
        (1500, e + 1), else (w x 1499 / h + 1, 1500). A side of 1 keeps the source size. */
    Size workingSize (int width, int height) noexcept;

    /** Speckles smaller than this many working pixels are not traced: trunc((1 - amount) x 250). */
    int turdSize (float extraPaintDetail) noexcept;

    /** With three vertices or more: vertex k = 0.8 vertex k + 0.1 (vertex k - 1 + vertex k + 1) for the
        interior ones in one forward sweep (the left neighbour already moved). Handles stay. */
    void sweepVertices (SxBezierCurve& curve);

    /** With three vertices or more: each interior vertex's handles move by amount toward the smooth
        handles along (next - previous), of half the neighbouring chord lengths. The handles take the
        vertex's further values, the incoming handle's last one set to 0. */
    void smoothCurveHandles (SxBezierCurve& curve, float amount);

    /** Where the time of one build went, in milliseconds, and how many outlines were traced. */
    struct Timings
    {
        double edges = 0.0, tracing = 0.0, flattening = 0.0, fill = 0.0;
        int outlines = 0;
    };

    /** The mask at width x height of a photo reduced to the working size (zero for an empty photo or
        size). */
    SxRef<SxImageAlphaByte> build (const SxImageRgbaBytes& photo, Size working, float extraPaintDetail, int width,
                                   int height, EdgeFilter edges, Timings* timings = nullptr);
}
