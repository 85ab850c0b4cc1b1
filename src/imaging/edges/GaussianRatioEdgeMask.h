#pragma once

class SxImageAlphaByte;

// The ratio of a fine to a coarse recursive Gaussian of src, soft-thresholded around 0.75: ratios above
// ramp towards white over the spread that holds the brightest quantile share, ratios below towards
// black over the spread of the darkest quarter. Where the coarse blur is below 3 the result is 0.
// coarse is the coarse radius; fine 1 gives the finest blur.
void gaussianRatioEdgeMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float coarse, float fine, float quantile);

// gaussianRatioEdgeMask (src, dst, sigma, 1, 0.25).
void recursiveDogEdgeMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float sigma);
