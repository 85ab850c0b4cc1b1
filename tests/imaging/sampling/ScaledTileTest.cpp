#include "imaging/sampling/ScaledTile.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/geometry/SxGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// Halving averages 2 x 2 blocks; a third of a pixel wide covers part of the middle texel.
TEST (ScaledTile, ReduceByAreaWeighsTheCoveredPart)
{
    SxImageAlphaByte source (4, 2), half (2, 1);
    const uint8_t values[] = { 0, 100, 200, 40, 10, 20, 30, 50 };
    std::memcpy (source.getData(), values, 8);
    reduceByArea (half, source);
    EXPECT_EQ (half.at (0, 0), 33);   // (0 + 100 + 10 + 20) / 4 = 32.5
    EXPECT_EQ (half.at (1, 0), 80);   // (200 + 40 + 30 + 50) / 4

    SxImageAlphaByte row (3, 1), thirds (2, 1);
    const uint8_t three[] = { 0, 90, 240 };
    std::memcpy (row.getData(), three, 3);
    reduceByArea (thirds, row);
    EXPECT_EQ (thirds.at (0, 0), 30);    // (0 + 90 / 2) / 1.5
    EXPECT_EQ (thirds.at (1, 0), 190);   // (45 + 240) / 1.5
}

// Below one texel per pixel the tile shrinks to about a texel per pixel and one repeat keeps its length;
// at 1 or more the texture itself is used; a scale that is not positive leaves the mean.
TEST (ScaledTile, SizeAndScaleKeepTheRepeat)
{
    SxImageAlphaByte texture (512, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            texture.at (x, y) = (uint8_t) ((x ^ y) & 255);

    struct Case { float scale; int width, height; };
    const Case cases[] = { { 0.15625f, 80, 40 }, { 0.333f, 170, 85 }, { 0.999f, 511, 256 }, { 1.0f, 512, 256 },
                           { 3.0f, 512, 256 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const ScaledTile tile (texture, c.scale);
        EXPECT_EQ (tile.isReduced(), c.scale < 1.0f);
        EXPECT_EQ (tile.getImage().getWidth(), c.width);
        EXPECT_EQ (tile.getImage().getHeight(), c.height);
        EXPECT_NEAR ((float) c.width * tile.getScaleX(), 512.0f * c.scale, 1.0e-3f);
        EXPECT_NEAR ((float) c.height * tile.getScaleY(), 256.0f * c.scale, 1.0e-3f);
    }

    SxImageAlphaByte flat (8, 8);
    flat.fillBox (SxBox (0, 0, 7, 3), 200);
    flat.fillBox (SxBox (0, 4, 7, 7), 100);
    for (float scale : { 0.0f, -1.0f, std::nanf ("") })
    {
        const ScaledTile tile (flat, scale);
        ASSERT_EQ (tile.getImage().getPixelCount(), 1u);
        EXPECT_EQ (tile.getImage().at (0, 0), 150);
        EXPECT_EQ (tile.getScaleX(), 1.0f);
    }
}
