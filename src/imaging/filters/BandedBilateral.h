#pragma once

#include <opencv2/core.hpp>

// cv::bilateralFilter with replicated borders, run in bands of rows on the worker pool: OpenCV splits
// an image into stripes of 64k pixels, too few on a working-size image to keep every core busy. Each
// band reads its neighbour rows from the whole image, so the bytes are those of one call over the
// whole image. in: 8-bit, 1 or 3 channels; out: made in in's size and type, never in itself.
void bilateralFilterInBands (const cv::Mat& in, cv::Mat& out, int diameter, double sigmaColor, double sigmaSpace);
