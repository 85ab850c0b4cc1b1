#pragma once

#include <CImg.h>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Fields of 2 x 2 symmetric tensors: a float image with 3 channels Ixx, Ixy, Iyy.
using TensorField = cimg_library::CImg<float>;

struct TensorGridSize
{
    int width = 0;
    int height = 0;
};

// The grid heavy tensor work runs on: 1001 samples on the longer side, the shorter in proportion
// (4000 x 3000 gives 1001 x 751). Both sizes must be positive.
TensorGridSize tensorWorkingGrid (int width, int height);

// Structure tensors of the colour planes on the working grid. Callers pass 1.75 and 1.
TensorField computeStructureTensors (const SxImageRgbaBytes& image, float smoothing, float presmoothing);

// Diffusion tensors of the colour planes on the working grid (or at the image's size with fullSize),
// scaled by max(width, height) / 1024; with resizeBack (and not fullSize) resized to the image's size.
TensorField diffusionTensorsFromImage (const SxImageRgbaBytes& image, bool resizeBack, bool fullSize,
                                       float smoothing, float presmoothing);

// The same for a mask, its byte replicated into three channels.
TensorField diffusionTensorsFromMask (const SxImageAlphaByte& mask, bool resizeBack, bool fullSize,
                                      float smoothing, float presmoothing);

// Diffusion tensors of a mask at its own size, smoothing derived from its size.
TensorField maskTensorField (const SxImageAlphaByte& mask);
