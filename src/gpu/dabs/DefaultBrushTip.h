#pragma once

class SxImageRgbaBytes;

// The renderers' default tip: opaque white through the round mask-brush dab of size 250, hardness 0.15
// and opacity 1 (full inside 85 % of the radius, falling smoothly to the rim), 250 x 250, bytes alpha,
// red, green, blue. The caller owns the image.
SxImageRgbaBytes* makeDefaultBrushTipImage();
