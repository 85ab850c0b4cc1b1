#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <opencv2/core.hpp>

// OpenCV matrices over the system's colour buffers. The buffers keep straight colour in the order
// A, R, G, B; the matrices are 8-bit, 4 channels R, G, B, A (straight colour).

// A new matrix with the image's pixels; an empty image gives an empty matrix.
cv::Mat rgbaMatFromImage (const SxImageRgbaBytes& image);

// A new image (count 1) with the matrix's pixels, or null when the matrix is not a 2-D 8-bit
// 4-channel one; an empty matrix gives an empty image.
SxRef<SxImageRgbaBytes> imageFromRgbaMat (const cv::Mat& rgba);
