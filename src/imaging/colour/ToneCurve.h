#pragma once

class SxImageAlphaByte;

// Reshapes the bytes of a mask with a bias and an S-shaped contrast curve, writing the result for
// every source pixel into the destination at the same position (the two may be the same mask).
// Contrast in (-1, 1): negative flattens toward the middle, positive steepens; values at or past
// +-1 are treated as +-0.99; a not-a-number bias or contrast counts as 0. Bias < 0 darkens, > 0
// lightens. 0 and 255 stay fixed for any contrast.
// Only the area both masks cover is written.
void contrastBiasLut (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float bias, float contrast);
