#pragma once

#include "imaging/filters/TensorFields.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Smooths the image along a diffusion-tensor field (Ixx, Ixy, Iyy per pixel, possibly smaller than the
// image) with GPUImageAnisotropic: one streamline pass per angleStep degrees, streamlines of dl steps
// as long as sqrt (2 amplitude) gaussPrecision times the field's strength. Without a field, one is made
// from the image's grey. With a mask, the mask's bytes replace the alpha the streamlines are scaled by.
// Nothing happens at amplitude 0 or with an angle step of 0 or less.
void tensorDiffusionSmoothGpu (SxImageRgbaBytes* image, const TensorField* tensorField, const SxImageAlphaByte* mask,
                               float amplitude, float dl, float angleStep, float gaussPrecision);
