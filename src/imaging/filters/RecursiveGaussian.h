#pragma once

class SxImageAlphaByte;

// Coefficients of the fourth-order recursive (Deriche) Gaussian for one sigma, double precision.
// Index i of each array is the subscript of the coefficient; unused entries are 0.
struct DericheCoefficients
{
    double n[4] {};   // causal numerator n0 .. n3
    double d[5] {};   // denominator d1 .. d4 (d[0] unused)
    double m[5] {};   // anti-causal numerator m1 .. m4 (m[0] unused)
    double bc[5] {};  // causal border factors bc0 .. bc4 (bc0 = 0)
    double ba[5] {};  // anti-causal border factors ba0 .. ba4 (ba0 = 0)
};

DericheCoefficients dericheCoefficients (double sigma);

// Blurs the mask in place: every column (down and back up), then every row. Lines continue their
// first and last values beyond the ends with both recursions in their steady state; each pass
// stores bytes clamped to 0..255 and truncated. Nothing happens for an empty mask or sigma <= 0.
void recursiveGaussian (SxImageAlphaByte& mask, double sigma);
