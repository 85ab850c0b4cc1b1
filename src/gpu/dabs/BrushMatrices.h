#pragma once

// 4 x 4 matrices of 16 floats in column-major order (element (row r, column c) at index 4c + r), as
// OpenGL takes them with transposition off.
namespace BrushMatrices
{
    void makeIdentityMatrix (float* m);
    // out := a x b (b applies first); out may be a or b.
    void multiplyMatrices (float* out, const float* a, const float* b);
    void makeRotationZ (float* m, float radians);
    void makeTranslation (float* m, float x, float y, float z);
    void makeOrthographic (float* m, float left, float right, float bottom, float top, float nearPlane, float farPlane);

    // The point (x, y, 0, 1) through m, in place.
    void transformPoint (const float* m, float& x, float& y);
}
