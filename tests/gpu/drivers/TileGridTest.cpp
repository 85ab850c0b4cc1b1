/*
 * Checks the whole-number arithmetic that cuts large images into tiles, with plain tests that need
 * no GPU fixture. Tile sides are worked out first, then the grid and its visiting order, the
 * margins round a tile and the matching box in a second image of another size. Boxes name their
 * last pixel inclusively, so 2000 to 3999 is 2000 pixels wide.
 */
#include "gpu/drivers/CompositeDrivers.h"
#include "gpu/drivers/OrientationFieldGpu.h"
#include "gpu/drivers/TileGrid.h"

#include <gtest/gtest.h>

TEST (TileGrid, TileSidesFromTheLargestTexture)
{
    EXPECT_EQ (TileGrid::chainTileSize (2048), 1945);
    EXPECT_EQ (TileGrid::chainTileSize (4096), 2000);
    EXPECT_EQ (TileGrid::plainTileSize (2048), 2000);
    EXPECT_EQ (TileGrid::plainTileSize (16384), 2000);
    EXPECT_EQ (TileGrid::diffusionTileSize (16384, 1), 1000);
    EXPECT_EQ (TileGrid::diffusionTileSize (16384, 8), 2000);
    {
        // The limit holds only inside these braces; the check after them shows that its end brings
        // 1945 back.
        const ScopedTileLimit limit (64);
        EXPECT_EQ (TileGrid::chainTileSize (2048), 64);
        EXPECT_EQ (TileGrid::diffusionTileSize (16384, 1), 64);
    }
    EXPECT_EQ (TileGrid::chainTileSize (2048), 1945);
}

TEST (TileGrid, GridAndVisitOrder)
{
    // Pairs are column then row, and rows run fastest: a column is finished before the next
    // begins. At 4001 pixels a third column appears, one pixel wide.
    struct Case { int width, height; std::vector<std::pair<int, int>> order; int lastWidth; };
    const Case cases[] = {
        { 4000, 3000, { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } }, 2000 },
        { 4001, 3000, { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 } }, 1 },
        { 2000, 2000, { { 0, 0 } }, 2000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const FrameSize size (c.width, c.height);
        int columns = 0, rows = 0;
        computeTileCount (size, 2000, columns, rows);
        EXPECT_EQ ((size_t) (columns * rows), c.order.size());
        const auto tiles = TileGrid::tilesInVisitOrder (size, 2000);
        // Stops here on a wrong count, since the loop indexes both lists.
        ASSERT_EQ (tiles.size(), c.order.size());
        for (size_t i = 0; i < tiles.size(); ++i)
        {
            EXPECT_EQ (tiles[i].column, c.order[i].first);
            EXPECT_EQ (tiles[i].row, c.order[i].second);
        }
        EXPECT_EQ (TileGrid::boxWidth (tiles.back().box), c.lastWidth);
    }
    // The second row of 4000 x 3000 is 1000 pixels high and ends on the last row.
    EXPECT_EQ (tileBoxAt (FrameSize (4000, 3000), 2000, 1, 1), SxBox (2000, 2000, 3999, 2999));
}

TEST (TileGrid, ExtendedBoxesStayInsideTheImage)
{
    EXPECT_EQ (TileGrid::extendedBox (SxBox (0, 0, 15, 15), 5, 40, 30), SxBox (0, 0, 20, 20));
    // 39 + 5 and 29 + 5 would pass the 40 x 30 image, so the far sides stay at 39 and 29.
    EXPECT_EQ (TileGrid::extendedBox (SxBox (32, 16, 39, 29), 5, 40, 30), SxBox (27, 11, 39, 29));
}

TEST (TileGrid, SecondImageBoxesFollowTheImageScale)
{
    // A second image half the size is read through boxes of half the tile's size.
    EXPECT_EQ (secondImageBox (SxBox (0, 0, 1999, 1999), 4000, 3000, 2000, 1500), SxBox (0, 0, 999, 999));
    EXPECT_EQ (secondImageBox (SxBox (2000, 2000, 3999, 2999), 4000, 3000, 2000, 1500), SxBox (1000, 1000, 1999, 1499));
    // Clamped into the second image.
    EXPECT_EQ (secondImageBox (SxBox (0, 0, 9, 9), 10, 10, 30, 30), SxBox (0, 0, 29, 29));
}

TEST (OrientationWorkingSize, LongerSideBecomes1000)
{
    // The shorter side is rounded: 2000 * 1000 / 3000 = 666.7 gives 667. Smaller pictures are
    // enlarged, as 500 x 500 shows.
    struct Case { int width, height, w, h; };
    for (auto c : { Case { 3000, 2000, 1000, 667 }, Case { 2000, 3000, 667, 1000 }, Case { 500, 500, 1000, 1000 },
                    Case { 4000, 100, 1000, 25 } })
    {
        int w = 0, h = 0;
        orientationWorkingSize (c.width, c.height, w, h);
        EXPECT_EQ (w, c.w) << c.width << "x" << c.height;
        EXPECT_EQ (h, c.h) << c.width << "x" << c.height;
    }
}
