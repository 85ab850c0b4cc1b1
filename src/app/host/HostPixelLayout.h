#pragma once

#include "app/host/HostImageRecord.h"

#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/** Conversions between the host's pixel layouts and the application's 8-bit ARGB image, by the host's
    image mode and plane count (P), row by row on the shared worker pool.

    Reading, 16-bit samples s(v) = v x 255 / 32768 (single precision), clamped, then truncated:
      P 1 grey -> opaque grey; grey P 2 -> grey, alpha; mode 10 in a job -> s(grey), s(alpha) when P 2;
      mode 10 outside a job -> one value per pixel at byte 2x whatever P, value / 128 (at most 255), opaque;
      RGB P 3 opaque, P 4 with alpha, P 5 with alpha and a fifth plane; mode 11 likewise with s().
      Any other combination leaves the image transparent black.
    Writing, F(c) = the colour over black (c x A / 255 truncated, single precision), w(v) = v / 255 x 32768
    truncated, grey g = (R + G + B) / 3:
      P 1 grey F-grey; grey P 2 g, A; mode 10 in a job w(g) (and w(A) when P 2); mode 10 outside a job
      gF x 128 at byte 2x whatever P; RGB P 3 F(R), F(G), F(B); P 4 R, G, B, A; P 5 R, G, B, A, 255 - host
      alpha; mode 11 the same through w(). 16-bit values in native order. Other combinations write nothing.
    The rules run in integer forms that equal these for every input. Every access stays inside width x
    bytes-per-pixel of a row and inside height x rowBytes. */
namespace HostPixelLayout
{
    /** Whether the record's planes and rectangle fit rows of its rowBytes (the bounds every loop keeps). */
    bool rowsHoldPixels (const HostImageRecord& record, bool inPluginJob) noexcept;

    /** Whether the layout carries a fifth plane (the host's mask). */
    bool hasFifthPlane (const HostImageRecord& record, bool inPluginJob) noexcept;

    /** Decodes rows firstRow .. firstRow + rowCount - 1 of the pixel block, which pixels points at (row
        firstRow's first byte; rowCount x rowBytes bytes), into the same rows of image (width x height,
        filled from zero). A fifth plane's raw values go into fifthPlane (same size) when given. */
    void decode (const HostImageRecord& record, const uint8_t* pixels, bool inPluginJob,
                 SxImageRgbaBytes& image, SxImageAlphaByte* fifthPlane, int firstRow, int rowCount);

    /** The result (at least width x height; larger parts are ignored) in the host's layout: height x
        rowBytes bytes, padding and unwritten layouts 0. hostAlpha (255 - the host's mask) feeds the fifth plane; nullptr reads as 0 (all selected). */
    HostLayoutBuffer encode (const HostImageRecord& record, const SxImageRgbaBytes& result,
                             const SxImageAlphaByte* hostAlpha, bool inPluginJob);
}
