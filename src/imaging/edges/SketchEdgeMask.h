#pragma once

class SxImageAlphaByte;

// Sketch lines at the working size for longSide, drawn back into the mask.
void sketchEdgeMask (SxImageAlphaByte& mask, float gain, float blobRemoval, float longSide);

// Median-smoothed Sobel lines of src in dst, amplified by gain, contrast-shaped and softened by scale;
// darkFill > 0 screens the dark regions of src (below 27 darkFill) over the lines. src is overwritten
// by its median (inverted unless keepPolarity).
void sketchEdgeCore (SxImageAlphaByte& src, SxImageAlphaByte& dst, bool keepPolarity, float gain, float median,
                     float darkFill, float scale);
