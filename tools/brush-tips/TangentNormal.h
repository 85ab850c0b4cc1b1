#pragma once

#include <cmath>

// Tangent-space normals as the dab renderers decode them: every channel stored as n * 0.5 + 0.5, so
// a level surface is (0.5, 0.5, 1).
namespace TangentNormal
{
    // The unit normal of a surface whose height falls by (nx, ny) per pixel, encoded into n[0..2].
    inline void encode (float nx, float ny, float* n)
    {
        const float length = std::sqrt (nx * nx + ny * ny + 1.0f);
        n[0] = nx / length * 0.5f + 0.5f;
        n[1] = ny / length * 0.5f + 0.5f;
        n[2] = 1.0f / length * 0.5f + 0.5f;
    }

    // An encoded channel back to -1 .. 1.
    inline float decode (float v) { return 2.0f * v - 1.0f; }
}
