/*
 * Checks the 4 by 4 matrix helpers by sending points through them.
 */
#include "gpu/dabs/BrushMatrices.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

TEST (BrushMatrices, MultiplyAppliesTheRightFactorFirst)
{
    float m[16], r[16];
    BrushMatrices::makeTranslation (m, 10.0f, 0.0f, 0.0f);
    BrushMatrices::makeRotationZ (r, juce::MathConstants<float>::halfPi);
    // The point (1, 0) turns to (0, 1) and then moves to (10, 1); the other order would give (0,
    // 11). Output and left factor share m here, so the product may not overwrite inputs it still
    // needs.
    BrushMatrices::multiplyMatrices (m, m, r);
    float x = 1.0f, y = 0.0f;
    BrushMatrices::transformPoint (m, x, y);
    EXPECT_NEAR (x, 10.0f, 1e-6);
    EXPECT_NEAR (y, 1.0f, 1e-6);
}

TEST (BrushMatrices, OrthographicMapsTheTargetOntoClipSpace)
{
    float m[16];
    BrushMatrices::makeOrthographic (m, 0.0f, 300.0f, 0.0f, 200.0f, -1.0f, 1.0f);
    float x = 0.0f, y = 0.0f;
    BrushMatrices::transformPoint (m, x, y);
    EXPECT_FLOAT_EQ (x, -1.0f);
    EXPECT_FLOAT_EQ (y, -1.0f);
    x = 300.0f;
    y = 200.0f;
    BrushMatrices::transformPoint (m, x, y);
    EXPECT_FLOAT_EQ (x, 1.0f);
    EXPECT_FLOAT_EQ (y, 1.0f);
}
