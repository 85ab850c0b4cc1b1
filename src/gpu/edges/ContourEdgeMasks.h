#pragma once

class SxImageAlphaByte;

// The pen-contour settings the edge builders read.
struct ContourEdgeSettings
{
    float detail = 0.5f;
    float radius = 0.5f;
    float extraDetail = 0.5f;
    float whitePoint = 0.5f;
    float thickness = 0.5f;
    float blobRemoval = 0.5f;
    float smoothing = 0.5f;
    float tensorSmoothing = 0.5f;
    float tensorThreshold = 3.5f;   // 3.5, or outlineSize * 4, as the layer chooses
};

// Turns a grey mask into the edge mask of edgeType into out (of the grey mask's size):
// 0 Sobel, 1 and above 6 scaled Sobel at 1500, 2 local contrast with levels, 3 adaptive threshold,
// 4 ratio of Gaussians, 5 sketch, 6 orientation-guided (GPU). Negative types count as 0.
void buildContourEdgeMask (const SxImageAlphaByte& grey, SxImageAlphaByte& out, int edgeType,
                           const ContourEdgeSettings& settings);
