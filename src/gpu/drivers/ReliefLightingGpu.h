#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Lights the image as a relief whose heights are the mask's bytes, in place, tile by tile (margin 20).
// The light comes from azimuth degrees (-45 is the upper left, y running down the rows) at elevation
// degrees; depth scales the relief with the image size. A mask of the image's size is read pixel for
// pixel; a mask of another size is a texture repeated over the image, bumpScale image pixels to one
// mask pixel. Where the relief is flat the image is unchanged; slopes facing the light brighten towards
// white by lightAdjuster, slopes facing away darken by shadowAdjuster.
void reliefLightingGpu (SxImageRgbaBytes* image, const SxImageAlphaByte* heightMask, float bumpScale, float azimuth,
                        float elevation, float depth, float lightAdjuster, float shadowAdjuster);

// reliefLightingGpu on a window of a larger picture: window holds the picture's pixels from (left, top)
// on, and is lit exactly as they are lit in a picture of pictureWidth x pictureHeight. Only a repeated
// mask (of another size than the picture) can light a window; with a mask of the picture's size nothing
// is drawn and the answer is false.
bool reliefLightingGpuWindow (SxImageRgbaBytes& window, int left, int top, int pictureWidth, int pictureHeight,
                              const SxImageAlphaByte& heightMask, float bumpScale, float azimuth, float elevation,
                              float depth, float lightAdjuster, float shadowAdjuster);

// reliefLightingGpu with azimuth -45 and elevation 55.
void reliefLightingGpuDefaultLight (SxImageRgbaBytes* image, const SxImageAlphaByte* heightMask, float bumpScale, float depth,
                                    float lightAdjuster, float shadowAdjuster);

// reliefLightingGpuDefaultLight on the pixels inside box only (lit exactly as the whole image lights
// them); the rest of the image is left as it was.
void reliefLightingGpuDefaultLightInBox (SxImageRgbaBytes* image, const SxImageAlphaByte* heightMask, float bumpScale,
                                         float depth, float lightAdjuster, float shadowAdjuster, const SxBox& box);

// The image filled with colour and lit as reliefLightingGpuDefaultLight lights it, pixel for pixel,
// without sending the filled image to the GPU.
void reliefLightingGpuOnColour (SxImageRgbaBytes& image, PackedColor colour, const SxImageAlphaByte& heightMask,
                                float bumpScale, float depth, float lightAdjuster, float shadowAdjuster);
