#pragma once

#include "imaging/geometry/SxGeometry.h"
#include "imaging/buffers/SxImageAlphaByte.h"

// Rectangle operations on one-byte masks. Boxes are inclusive (a whole W x H mask is 0, 0, W - 1, H - 1)
// and taken as given: the unset box is an empty box here and draws or copies nothing.

// Filters of resampleAlphaRect.
enum AlphaResampleMode
{
    alphaNearest = 0,
    alphaBilinear = 1,
    alphaBicubic = 2,
    alphaBoxAverage = 3,
    alphaBoxOrBilinear = 4  // box average unless the destination is wider than the source, then bilinear
};

// Draws sourceBox of src into destinationBox of dst (clipped to dst). Both boxes are truncated toward
// zero in place. Boxes of equal integer spans are copied with copyAlphaRect whatever the mode; any
// other mode than 0..4 draws nothing. The source box must lie inside src (reads are clamped into src
// so a bad box cannot read outside it, though the pixels drawn then mean nothing).
void resampleAlphaRect (SxImageAlphaByte& dst, const SxImageAlphaByte& src,
                        SxBox& sourceBox, SxBox& destinationBox, int mode);

// The same for boxes the caller does not keep.
void resampleAlphaRect (SxImageAlphaByte& dst, const SxImageAlphaByte& src,
                        const SxBox& sourceBox, const SxBox& destinationBox, int mode);

// Copies sourceBox of src so that its top-left corner lands on position in dst, clipped to both masks.
// sourceBox is truncated toward zero in place.
void copyAlphaRect (SxImageAlphaByte& dst, const SxImageAlphaByte& src, SxBox& sourceBox, const SxVertex& position);
void copyAlphaRect (SxImageAlphaByte& dst, const SxImageAlphaByte& src, const SxBox& sourceBox, const SxVertex& position);

// The bicubic value (cubic convolution, a = -0.5) of src at a real position, neighbours clamped into src.
uint8_t sampleAlphaBicubic (const SxImageAlphaByte& src, float x, float y);

// 255 - v for every byte of box clipped to the mask (the unset and the all-zero box stand for the whole
// mask); with no box, the whole mask. Rows and columns run from the truncated minimum while not beyond
// the maximum, so (2.5, 2.5, 4.5, 4.5) inverts columns and rows 2 to 4.
void invertAlphaMask (SxImageAlphaByte& mask, const SxBox* box = nullptr);
