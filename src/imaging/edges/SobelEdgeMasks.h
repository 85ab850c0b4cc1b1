#pragma once

class SxImageAlphaByte;

// Sobel magnitude |gx| + |gy| (clamped to 255) of src in dst, the outer rows and columns 0. The two
// masks have the same size and may be the same mask.
void sobelEdgeMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst);

// The size of the working mask whose longer side is about longSide for a w x h mask; images smaller
// than longSide are enlarged. A side of 1 keeps the size.
void edgeWorkingSize (int width, int height, float longSide, int& workingWidth, int& workingHeight);

// Sobel edges at the working size for longSide, amplified by 5 gain, softened by blurAlpha of radius
// 1.5 working side / (0.93 longSide), drawn into dst at dst's size.
void scaledSobelEdgeMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float gain, float longSide);

// The same edges softened by two box passes of that radius instead.
void gradientEdgeMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float gain, float longSide);

// Every non-zero byte v becomes clamp (trunc (v 5 gain), 0, 255).
void amplifyEdges (SxImageAlphaByte& mask, float gain);
