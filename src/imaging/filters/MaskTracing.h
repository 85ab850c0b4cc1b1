#pragma once

#include <vector>

class SxBezierCurve;
class SxImageAlphaByte;

// Traces the mask's inside (low <= value <= high; with low = -1, value > 75) into outlines with
// potrace and appends one curve per traced path to curves, in path order. turdSize drops speckles
// smaller than that area; alphaMax is the corner threshold. `reserved` is ignored.
// On failure curves stay as they were (potrace failures are written to standard error).
void traceAlphaMaskToCurves (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask, int reserved,
                             int turdSize, int low, int high, float alphaMax);
