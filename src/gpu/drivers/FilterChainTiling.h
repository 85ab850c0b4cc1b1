#pragma once

class GPUImageOutput;
class SxImageRgbaBytes;

// Runs an already wired chain (firstNode ... lastNode) over the image tile by tile and writes the result
// into the image. Tiles are at most the smaller of the chain tile side and tileLimit; with margin > 0
// each tile renders trunc (margin) more pixels on every side (clipped) and keeps only its own. An image
// that fits one tile runs without a copy. The chain's nodes are reused for every tile.
void runFilterChainTiled (SxImageRgbaBytes* image, GPUImageOutput* firstNode, GPUImageOutput* lastNode, int tileLimit,
                          float margin);
