#pragma once

#include <vector>

class SxImageAlphaByte;
struct SxBox;

// Blurs of one-byte masks. Source and destination may be the same image (a private copy of the
// source is taken first); the callers pass images of the same size.

// One box-mean pass of radius trunc(radius + 0.5): each pixel becomes the truncated mean of the
// (2r + 1)^2 window clipped to the image (nothing outside is counted, so edges are not darkened).
// rect (inclusive, truncated to integers, clipped to the image) limits the written area; null or an
// unset box means the whole image. A radius below 1 copies the source.
void boxBlurAlphaPass (const SxImageAlphaByte& src, SxImageAlphaByte& dst, const SxBox* rect, float radius);

// General mask blur: one box pass below radius 3 (fractional radii blend the two neighbouring whole
// radii with 8-bit weights), two box passes of radius / 2 from 3 on.
void blurAlpha (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius);

// blurAlpha with fractional radii blended from the two neighbouring whole radii at every size.
void blurAlphaInterpolated (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius);

// In-place separable Gaussian with an integer kernel, vertical pass first; edges replicated; every
// pass stores truncated bytes. Nothing happens for radius <= 0 or an empty mask.
void integerGaussianAlpha (SxImageAlphaByte& mask, double radius);

// The integer kernel of integerGaussianAlpha, centre tap first (taps 0 .. half); the divisor is
// taps[0] + 2 * (taps[1] + ... + taps[half]).
std::vector<int> integerGaussianTaps (double radius);
