/*
 * Feeds an image through a chain of filter nodes in tiles and collects the results in the same
 * image. For each tile a temporary input uploads the tile with its margin, drives the chain from
 * firstNode, and the tile's own pixels are read from lastNode. The nodes stay with the caller, who
 * has to clean them up and delete them afterwards.
 */
#include "gpu/drivers/FilterChainTiling.h"

#include "gpu/chain/GPUImageRawDataInput.h"
#include "gpu/drivers/TileGrid.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>

void runFilterChainTiled (SxImageRgbaBytes* image, GPUImageOutput* firstNode, GPUImageOutput* lastNode, int tileLimit,
                          float margin)
{
    if (image == nullptr || image->isEmpty() || firstNode == nullptr || lastNode == nullptr)
        return;
    const int width = image->getWidth(), height = image->getHeight();
    const FrameSize size (width, height);
    const int tile = std::min (TileGrid::chainTileSize (getMaxTextureSize()), tileLimit);
    int columns = 0, rows = 0;
    computeTileCount (size, tile, columns, rows);
    const bool single = columns <= 1 && rows <= 1;
    // The fraction is dropped and a negative margin counts as 0: 20.7 gives 20 extra pixels.
    const int m = margin > 0.0f ? truncToInt (margin) : 0;

    // Tiles already written back must not feed a neighbour's margin.
    auto source = single ? SxRef<SxImageRgbaBytes>::retain (image)
                         : SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (*image));

    for (const auto& t : TileGrid::tilesInVisitOrder (size, tile))
    {
        const auto& own = t.box;
        // With a margin of 20, tile columns 1000 to 1999 are rendered as 980 to 2019, as far as
        // the image reaches.
        const auto box = TileGrid::extendedBox (own, m, width, height);
        auto* input = new GPUImageRawDataInput();
        if (single)
        {
            input->uploadBytes (source->getData(), size);
        }
        else
        {
            SxImageRgbaBytes part (TileGrid::boxWidth (box), TileGrid::boxHeight (box));
            copyRectUnclipped (part, *source, box, SxVertex (0.0f, 0.0f));
            input->uploadBytes (part.getData(), FrameSize (part.getWidth(), part.getHeight()));
        }
        input->addTarget (firstNode);
        input->processData();
        // Needs both boxes: box tells where the rendered pixels lie, own which of them are kept.
        TileGrid::readTileInto (*lastNode, *image, own, box);
        input->cleanup();
        delete input;
    }
    releaseSharedGLContext();
}
