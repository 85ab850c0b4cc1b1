#pragma once

class SxImageAlphaByte;

// Edges guided by the orientation field (GPU): the mask is smoothed along its own field (detail sets the
// steps), thresholded against its blur of thresholdRadius per 1024 pixels and inverted, then smoothed
// once more along the field. In place. Without fullSize the field is computed at a longer side of 1000.
void tensorEdgeMask (SxImageAlphaByte& mask, bool fullSize, float detail, float thresholdRadius, float fieldSmoothing);
