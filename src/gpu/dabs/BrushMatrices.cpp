/*
 * Builds and combines column-major 4 x 4 transforms and applies them to 2D points. The makers
 * overwrite all 16 floats, and multiplyMatrices chains their results.
 */
#include "gpu/dabs/BrushMatrices.h"

#include <cmath>
#include <cstring>

namespace BrushMatrices
{
    void makeIdentityMatrix (float* m)
    {
        std::memset (m, 0, 16 * sizeof (float));
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }

    void multiplyMatrices (float* out, const float* a, const float* b)
    {
        // Collected apart from out, which may be a or b and must not change while it is still
        // being read.
        float result[16];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += a[4 * k + r] * b[4 * c + k];
                result[4 * c + r] = sum;
            }
        std::memcpy (out, result, sizeof (result));
    }

    // Turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0, 1).
    void makeRotationZ (float* m, float radians)
    {
        makeIdentityMatrix (m);
        const float c = std::cos (radians), s = std::sin (radians);
        m[0] = c;
        m[1] = s;
        m[4] = -s;
        m[5] = c;
    }

    void makeTranslation (float* m, float x, float y, float z)
    {
        makeIdentityMatrix (m);
        m[12] = x;
        m[13] = y;
        m[14] = z;
    }

    // With l = 0 and r = 200, m[0] is 0.01 and m[12] is -1, so x = 50 lands at -0.5. Opposite
    // bounds must differ, as their distances are divisors.
    void makeOrthographic (float* m, float l, float r, float b, float t, float n, float f)
    {
        std::memset (m, 0, 16 * sizeof (float));
        m[0] = 2.0f / (r - l);
        m[5] = 2.0f / (t - b);
        m[10] = -2.0f / (f - n);
        m[12] = -(r + l) / (r - l);
        m[13] = -(t + b) / (t - b);
        m[14] = -(f + n) / (f - n);
        m[15] = 1.0f;
    }

    void transformPoint (const float* m, float& x, float& y)
    {
        // Copies are needed because x is overwritten before y is computed. There is no division by
        // w, so m needs the bottom row 0, 0, 0, 1, which the makers here give.
        const float px = x, py = y;
        x = m[0] * px + m[4] * py + m[12];
        y = m[1] * px + m[5] * py + m[13];
    }
}
