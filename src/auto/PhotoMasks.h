#pragma once

namespace cv { class Mat; }
class SxImageAlphaByte;
class SxImageRgbaBytes;

// The photo's colour bytes as an 8-bit blue, green, red matrix of its size; alpha dropped.
void photoToBgr (const SxImageRgbaBytes& photo, cv::Mat& bgr);

// Two-level masks (0 or 255) of a photo. Nothing happens without both images; mask is written only
// when it has the photo's exact size.

// Canny edges (100, 200) dilated by a 5 x 5 square.
void cannyEdgeMask (const SxImageRgbaBytes* photo, SxImageAlphaByte* mask);

// Where the local energy of the Laplacian (31 x 31 box) passes 40 of 255 after min-max scaling,
// closed by a 9 x 9 square.
void detailEnergyMask (const SxImageRgbaBytes* photo, SxImageAlphaByte* mask);
