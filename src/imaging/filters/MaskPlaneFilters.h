#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SxImageAlphaByte;

// Median of the (2r + 1) x (2r + 1) window of every pixel, border pixels repeated outward. Source and
// destination have the same size and may be the same image. r = 0 copies.
void medianFilterAlphaMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius);

// The median on an interleaved 8-bit plane of `channels` channels, each filtered on its own.
// memoryBudget bounds the column histograms of one vertical stripe (the mask filter passes 524288).
// Any size works: windows larger than the image count repeated border pixels.
void medianFilterPlane (const uint8_t* source, uint8_t* destination, int width, int height,
                        size_t sourceRowStep, size_t destinationRowStep, int radius, int channels,
                        size_t memoryBudget);

// Mean of the (2r + 1)^2 window clipped to the plane (the window shrinks at the borders), from a
// float summed-area table, clamped to 0..1. values holds width * height floats in row order.
void boxMeanPlane (std::vector<float>& result, const std::vector<float>& values, int width, int height, int radius);
