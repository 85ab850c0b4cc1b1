#pragma once

#include "imaging/geometry/SxGeometry.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

// Channel reorders and rectangle copies on 4-byte buffers. The fills, copyPixelsFrom, setFromGray and
// setChannelFromAlpha are members of the buffer classes; they are defined beside these.

// Every pixel's bytes A, R, G, B become R, G, B, A (the packed value rotated right by 8 bits).
void argbToRgba (SxSmartPtr& image) noexcept;
// The reverse: R, G, B, A back to A, R, G, B.
void rgbaToArgb (SxSmartPtr& image) noexcept;

// Boxes of the copies are taken as given: the unset box is an empty box here and copies nothing.

// Copies box of source so that its top-left corner lands on position in destination, clipped to both
// buffers. Equal buffers copied whole at (0, 0) take one block copy.
void copyRect (SxSmartPtr& destination, const SxSmartPtr& source, const SxBox& box, const SxVertex& position) noexcept;

// Copies, for each source row of the box, trunc((right - left + 1) * 4) bytes from column trunc(left)
// to column trunc(position x) of destination row trunc(y - top + position y). Callers keep the box and
// position inside both buffers; rows or bytes that would fall outside either buffer are skipped.
void copyRectUnclipped (SxSmartPtr& destination, const SxSmartPtr& source, const SxBox& box, const SxVertex& position) noexcept;

