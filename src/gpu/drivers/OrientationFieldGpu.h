#pragma once

#include "imaging/buffers/SxSmartPtr.h"

class SxImageRgbaBytes;

// Turns the image into its orientation image (GPUImageGetTensorsAngle's encoding: direction =
// ((byte0 - byte2) / 255, (byte1 - byte3) / 255)). Unless fullSize, the image is first resized
// (bilinear) so that its longer side is 1000. preBlur > 0 blurs the image first; tensorBlur spreads the
// tensors. An empty image is left as it is.
void computeOrientationFieldGpu (SxImageRgbaBytes* image, bool fullSize, float preBlur, float tensorBlur);

// The working size computeOrientationFieldGpu resizes to: longer side 1000, the other in proportion.
void orientationWorkingSize (int width, int height, int& workingWidth, int& workingHeight);

// computeOrientationFieldGpu of a copy of image without fullSize, as a new image: only the copy at the
// working size is made, sampled (bilinear) as the resize would sample it. None for an empty image.
SxRef<SxImageRgbaBytes> orientationFieldAtWorkingSize (const SxImageRgbaBytes& image, float preBlur, float tensorBlur);

// Smooths the image along tensorImage (an orientation image, possibly smaller than the image) with
// passCount passes of trunc (length) steps of docScale pixels each way.
void anisotropicSmoothGpu (SxImageRgbaBytes* image, SxImageRgbaBytes* tensorImage, int passCount, float length,
                           float docScale);

// The same with the smoothed image written to smoothed (the size of image, which is left as it is).
void anisotropicSmoothGpu (const SxImageRgbaBytes& image, SxImageRgbaBytes& smoothed, SxImageRgbaBytes* tensorImage,
                           int passCount, float length, float docScale);
