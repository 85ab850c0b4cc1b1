/*
 * Applies one filter node to an image in place, splitting images that exceed the tile size. The
 * public functions check their inputs and pass runOnTiles a factory that configures the node;
 * runOnTiles calls it once for a small image or once per tile, with matching cutouts of the second
 * image and the mask. renderInto then does the upload, the pass and the read-back. The tiles are
 * cut without a margin, so a finished tile can go straight back into the image while later ones
 * are still to be cut from it.
 */
#include "gpu/drivers/CompositeDrivers.h"

#include "gpu/chain/GPUImageRawDataInput.h"
#include "gpu/drivers/TileGrid.h"
#include "gpu/filters/tone/GPUImageMaskBlend.h"
#include "gpu/filters/tone/GPUImageOverlay.h"
#include "gpu/filters/tone/GPUImageSaturateContrastGamma.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/PixelFillAndCopy.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
    // What a node needs for one tile: the second image and the mask cut to the tile (or whole).
    struct TileInputs
    {
        // Both pointers are borrowed: they refer to the caller's images or to cutouts that live
        // for one tile.
        SxImageRgbaBytes* second = nullptr;
        SxImageAlphaByte* mask = nullptr;
    };

    using NodeFactory = std::function<GPUImageFilter* (const TileInputs&)>;

    // Uploads target's pixels, runs them through node and reads the result back over the same
    // pixels. The node is cleaned up here but still has to be deleted by its owner.
    void renderInto (SxImageRgbaBytes& target, GPUImageFilter& node)
    {
        GPUImageRawDataInput input;
        input.uploadBytes (target.getData(), FrameSize (target.getWidth(), target.getHeight()));
        input.addTarget (&node);
        input.processData();
        node.readPixelsInto (target);
        input.cleanup();
        node.cleanup();
    }

    // Runs a fresh node per tile over the image; second and mask (either may be null) are cut per tile.
    void runOnTiles (SxImageRgbaBytes& image, SxImageRgbaBytes* second, SxImageAlphaByte* mask, const NodeFactory& makeNode)
    {
        const int width = image.getWidth(), height = image.getHeight();
        const FrameSize size (width, height);
        const int tile = TileGrid::plainTileSize (getMaxTextureSize());
        int columns = 0, rows = 0;
        computeTileCount (size, tile, columns, rows);
        // An image that fits one tile is rendered directly, with the second image and the mask
        // passed on whole.
        if (columns <= 1 && rows <= 1)
        {
            std::unique_ptr<GPUImageFilter> node (makeNode ({ second, mask }));
            renderInto (image, *node);
            return;
        }
        for (const auto& t : TileGrid::tilesInVisitOrder (size, tile))
        {
            const auto& own = t.box;
            const int tileWidth = TileGrid::boxWidth (own), tileHeight = TileGrid::boxHeight (own);
            SxImageRgbaBytes part (tileWidth, tileHeight);
            copyRectUnclipped (part, image, own, SxVertex (0.0f, 0.0f));

            // Declared before the node, so the cutout it points to is destroyed after it; the same
            // holds for maskPart.
            SxRef<SxImageRgbaBytes> secondPart;
            if (second != nullptr)
            {
                // The second image may differ in size from the image, so its cutout is scaled to
                // the tile.
                const auto box = secondImageBox (own, width, height, second->getWidth(), second->getHeight());
                secondPart = SxRef<SxImageRgbaBytes>::adopt (
                    new SxImageRgbaBytes (TileGrid::boxWidth (box), TileGrid::boxHeight (box)));
                copyRectUnclipped (*secondPart, *second, box, SxVertex (0.0f, 0.0f));
            }
            SxRef<SxImageAlphaByte> maskPart;
            if (mask != nullptr)
            {
                // The mask is cut with the tile's own box, unscaled, so it has to match the image
                // pixel for pixel.
                maskPart = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (tileWidth, tileHeight));
                copyAlphaRect (*maskPart, *mask, own, SxVertex (0.0f, 0.0f));
            }
            std::unique_ptr<GPUImageFilter> node (makeNode ({ secondPart.get(), maskPart.get() }));
            renderInto (part, *node);
            TileGrid::copyTileInto (image, own, own, part.getData(), tileWidth * 4);
        }
    }
}

SxBox secondImageBox (const SxBox& tile, int width, int height, int secondWidth, int secondHeight)
{
    // Boxes are inclusive, so the far edge is scaled as max + 1 and then moved back by 1, which
    // makes neighbouring boxes meet. With an image 1000 wide and a second image 500 wide, tile
    // columns 0 to 499 give 0 to 249, and 500 to 999 give 250 to 499.
    SxBox box (tile.minX * (float) secondWidth / (float) width, tile.minY * (float) secondHeight / (float) height,
               (tile.maxX + 1.0f) * (float) secondWidth / (float) width - 1.0f,
               (tile.maxY + 1.0f) * (float) secondHeight / (float) height - 1.0f);
    // An unset or all-zero box selects the whole second image.
    if (box == SxBox::unset() || box == SxBox (0.0f, 0.0f, 0.0f, 0.0f))
        return { 0.0f, 0.0f, (float) secondWidth - 1.0f, (float) secondHeight - 1.0f };
    // Clamping keeps the unclipped copy inside the second image and a box at least one pixel wide:
    // for a second image 1 pixel wide, a far edge of -0.5 becomes 0.
    const auto clampInto = [] (float v, int size) { return (float) (int) std::clamp (v, 0.0f, (float) size - 1.0f); };
    return { clampInto (box.minX, secondWidth), clampInto (box.minY, secondHeight), clampInto (box.maxX, secondWidth),
             clampInto (box.maxY, secondHeight) };
}

void adjustSaturationContrastGammaGpu (SxImageRgbaBytes* image, float saturation, float contrast, float gamma,
                                       const float weights[4])
{
    if (image == nullptr || image->isEmpty())
        return;
    // The factory captures by reference, which holds because runOnTiles makes its last call to it
    // before returning.
    runOnTiles (*image, nullptr, nullptr, [&] (const TileInputs&)
    {
        auto* node = new GPUImageSaturateContrastGamma();
        node->setShareProgram (true);
        node->ensureOutputTexture();
        node->setConversionWeights (weights);
        node->setSaturation (saturation);
        node->setContrast (contrast);
        node->setGamma (gamma);
        return static_cast<GPUImageFilter*> (node);
    });
    releaseSharedGLContext();
}

void maskBlendGpu (SxImageRgbaBytes* image, SxImageRgbaBytes* sourceImage, SxImageAlphaByte* mask, float strength)
{
    if (image == nullptr || image->isEmpty() || sourceImage == nullptr || sourceImage->isEmpty() || mask == nullptr
        || mask->isEmpty())
        return;
    acquireSharedGLContext();
    // sourceImage may have another size than the image, since its cutouts are scaled; the mask's
    // are not.
    runOnTiles (*image, sourceImage, mask, [&] (const TileInputs& inputs)
    {
        auto* node = new GPUImageMaskBlend();
        node->setShareProgram (true);
        node->ensureOutputTexture();
        node->setSourceImage (inputs.second);
        node->setStrength (strength);
        node->setMaskImage (inputs.mask);
        return static_cast<GPUImageFilter*> (node);
    });
    releaseSharedGLContext();
}

void overlayGpu (SxImageRgbaBytes* image, SxImageRgbaBytes* overlayImage, float strength)
{
    if (image == nullptr || image->isEmpty() || overlayImage == nullptr || overlayImage->isEmpty())
        return;
    acquireSharedGLContext();
    // The overlay has no mask, so inputs.mask stays null and strength alone sets the mix.
    runOnTiles (*image, overlayImage, nullptr, [&] (const TileInputs& inputs)
    {
        auto* node = new GPUImageOverlay();
        node->setShareProgram (true);
        node->ensureOutputTexture();
        node->setSourceImage (inputs.second);
        node->setStrength (strength);
        return static_cast<GPUImageFilter*> (node);
    });
    releaseSharedGLContext();
}
