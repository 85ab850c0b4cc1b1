#pragma once

class SxImageRgbaBytes;

// Gaussian blur of all four bytes of every pixel with standard deviations sigmaX and sigmaY (0 or less
// leaves that direction unblurred), edges replicated. source and destination have the same size and may
// be the same image.
void gaussianBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float sigmaX, float sigmaY);
