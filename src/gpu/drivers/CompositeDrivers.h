#pragma once

class SxImageAlphaByte;
class SxImageRgbaBytes;
struct SxBox;

// One-pass GPU adjustments and blends, written into the image in place, tile by tile (no margin).

// GPUImageSaturateContrastGamma: saturation 1, contrast 0 and gamma 0 change nothing; weights are four
// floats of which the last three weigh red, green and blue.
void adjustSaturationContrastGammaGpu (SxImageRgbaBytes* image, float saturation, float contrast, float gamma,
                                       const float weights[4]);

// image = mix (image, sourceImage, 1 - mask * strength); all three are required.
void maskBlendGpu (SxImageRgbaBytes* image, SxImageRgbaBytes* sourceImage, SxImageAlphaByte* mask, float strength);

// The overlay blend of overlayImage on the image, mixed by strength; nothing when either is absent.
void overlayGpu (SxImageRgbaBytes* image, SxImageRgbaBytes* overlayImage, float strength);

// The box of a second image of secondWidth x secondHeight that matches tile box of an image of
// width x height (scaled, clamped into the second image, truncated).
SxBox secondImageBox (const SxBox& tile, int width, int height, int secondWidth, int secondHeight);
