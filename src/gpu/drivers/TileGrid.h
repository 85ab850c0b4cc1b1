#pragma once

#include "gpu/chain/FrameSize.h"
#include "imaging/geometry/SxGeometry.h"

#include <cstdint>
#include <vector>

class GPUImageOutput;
class SxSmartPtr;

// The grid the GPU drivers render an image through: tiles of at most T x T pixels, visited column by
// column (for each column, every row).

// columns = ceil (width / tile), rows = ceil (height / tile), in floats, truncated.
void computeTileCount (FrameSize size, int tile, int& columns, int& rows);

// Tile (column, row): (column T, row T) to the smaller of the tile's last pixel and the image's.
SxBox tileBoxAt (FrameSize size, int tile, int column, int row);

namespace TileGrid
{
    struct Tile
    {
        int column, row;
        SxBox box;
    };

    // Every tile of the grid in the order the drivers render them.
    std::vector<Tile> tilesInVisitOrder (FrameSize size, int tile);

    // Tile (column, row) of a grid of tile-sized tiles over an image of the given size, kept inside the
    // image even where the grid has more tiles than the image holds (a smaller image scaled with the grid).
    SxBox matchingTileBox (FrameSize size, int tile, int column, int row);

    // The box extended by margin on every side, clipped to width x height.
    SxBox extendedBox (const SxBox& tile, int margin, int width, int height);

    // Tile sides from the driver's largest texture: trunc (min (2000, 0.95 maxTex)) for the chain runner
    // and the field smoothing, trunc (min (2000, maxTex)) for the others, 1000 for the diffusion
    // smoothing on a machine with fewer than 2 processors. Each is capped by the limit set below.
    int chainTileSize (int maxTextureSize);
    int plainTileSize (int maxTextureSize);
    int diffusionTileSize (int maxTextureSize, int cpuCount);

    // A cap on every driver's tile side (0 for none), so that tests can tile small images.
    void setTileLimit (int limit) noexcept;
    int getTileLimit() noexcept;

    // Copies the tile's rows from rows of rowBytes laid out over box (the tile's margin included) into
    // image at the tile's position.
    void copyTileInto (SxSmartPtr& image, const SxBox& tile, const SxBox& box, const uint8_t* rows, int rowBytes);

    // Reads the node's result (laid out over box) back and copies the tile's rows into image, then
    // releases the node's read-back.
    void readTileInto (GPUImageOutput& node, SxSmartPtr& image, const SxBox& tile, const SxBox& box);

    // The box truncated to whole pixels: width and height.
    inline int boxWidth (const SxBox& box) noexcept { return (int) box.maxX - (int) box.minX + 1; }
    inline int boxHeight (const SxBox& box) noexcept { return (int) box.maxY - (int) box.minY + 1; }
}

// Sets a tile limit for its lifetime (tests).
struct ScopedTileLimit
{
    explicit ScopedTileLimit (int limit) : previous (TileGrid::getTileLimit()) { TileGrid::setTileLimit (limit); }
    ~ScopedTileLimit() { TileGrid::setTileLimit (previous); }
    int previous;
};
