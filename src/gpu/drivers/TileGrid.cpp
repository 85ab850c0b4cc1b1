/*
 * Cuts an image into a grid of tiles and copies finished tiles back. Boxes hold their last pixel
 * inclusively, which is why widths add 1 and right edges subtract 1. A driver picks a tile side,
 * walks the tiles, extends each box by a margin for reading and hands both boxes back when the
 * result is stored.
 */
#include "gpu/drivers/TileGrid.h"

#include "gpu/chain/GPUImageOutput.h"
#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
    // Read anew whenever a tile side is asked for, so a change leaves grids already laid out as
    // they were.
    std::atomic<int> tileLimit { 0 };

    int capped (int tile) noexcept
    {
        const int limit = tileLimit.load();
        return limit > 0 ? std::min (tile, limit) : tile;
    }
}

void computeTileCount (FrameSize size, int tile, int& columns, int& rows)
{
    // A part tile counts as a whole one: 2500 pixels at tile 1000 give 2.5, so 3 columns. The tile
    // must be above 0.
    columns = truncToInt (std::ceil (size.width / (float) tile));
    rows = truncToInt (std::ceil (size.height / (float) tile));
}

SxBox tileBoxAt (FrameSize size, int tile, int column, int row)
{
    // Width 2500 at tile 1000: column 2 runs from 2000 to min (2999, 2499) = 2499.
    const int left = column * tile, top = row * tile;
    return { (float) left, (float) top, (float) std::min (left + tile - 1, truncToInt (size.width - 1.0f)),
             (float) std::min (top + tile - 1, truncToInt (size.height - 1.0f)) };
}

std::vector<TileGrid::Tile> TileGrid::tilesInVisitOrder (FrameSize size, int tile)
{
    int columns = 0, rows = 0;
    computeTileCount (size, tile, columns, rows);
    std::vector<Tile> tiles;
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            tiles.push_back ({ column, row, tileBoxAt (size, tile, column, row) });
    return tiles;
}

SxBox TileGrid::matchingTileBox (FrameSize size, int tile, int column, int row)
{
    auto box = tileBoxAt (size, tile, column, row);
    // A column past the edge shrinks to the last pixel: width 4, tile 1, column 6 gives 6 to 3,
    // then 3 to 3.
    box.minX = std::min (box.minX, size.width - 1.0f);
    box.minY = std::min (box.minY, size.height - 1.0f);
    box.maxX = std::max (box.minX, std::min (box.maxX, size.width - 1.0f));
    box.maxY = std::max (box.minY, std::min (box.maxY, size.height - 1.0f));
    return box;
}

SxBox TileGrid::extendedBox (const SxBox& tile, int margin, int width, int height)
{
    // Tile 1000 to 1999 with margin 97 in a width of 2050 becomes 903 to 2049.
    return { (float) std::max ((int) tile.minX - margin, 0), (float) std::max ((int) tile.minY - margin, 0),
             (float) std::min ((int) tile.maxX + margin, width - 1), (float) std::min ((int) tile.maxY + margin, height - 1) };
}

int TileGrid::chainTileSize (int maxTextureSize)
{
    // A largest texture of 2048 gives 1945, one of 4096 gives 2000.
    return capped (truncToInt (std::min (2000.0, 0.95 * maxTextureSize)));
}

int TileGrid::plainTileSize (int maxTextureSize)
{
    return capped (std::min (2000, maxTextureSize));
}

int TileGrid::diffusionTileSize (int maxTextureSize, int cpuCount)
{
    return cpuCount < 2 ? capped (1000) : plainTileSize (maxTextureSize);
}

void TileGrid::setTileLimit (int limit) noexcept { tileLimit.store (limit); }
int TileGrid::getTileLimit() noexcept { return tileLimit.load(); }

void TileGrid::copyTileInto (SxSmartPtr& image, const SxBox& tile, const SxBox& box, const uint8_t* rows, int rowBytes)
{
    const int left = (int) tile.minX, top = (int) tile.minY;
    const size_t bytes = (size_t) boxWidth (tile) * 4;
    // Steps over the left margin: tile left 1000 in a box from 903 skips 97 pixels, 388 bytes.
    // Clipped margins are shorter, so this comes from the boxes and not from the margin asked for.
    const size_t skip = (size_t) (left - (int) box.minX) * 4;
    for (int y = top; y <= (int) tile.maxY; ++y)
        std::memcpy (image.getRow (y) + (size_t) left * 4, rows + (size_t) (y - (int) box.minY) * (size_t) rowBytes + skip, bytes);
}

void TileGrid::readTileInto (GPUImageOutput& node, SxSmartPtr& image, const SxBox& tile, const SxBox& box)
{
    int rowBytes = 0;
    if (const auto* result = node.readPixels (rowBytes))
        copyTileInto (image, tile, box, result, rowBytes);
    // Released after the copy, which reads the node's rows, and also when no pixels came back; the
    // image's tile is then unchanged.
    node.releasePixels();
}
