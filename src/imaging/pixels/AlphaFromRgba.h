#pragma once

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Reallocates the mask at the image's size (when it differs) and sets each byte to the integer mean
// (r + g + b) / 3, rounded down, of the pixel's colour bytes.
void alphaFromRgbaMean (SxImageAlphaByte& mask, const SxImageRgbaBytes& image);
