/*
 * Smooths an image along a tensor field in tiles, so that each GPU pass fits the texture limit.
 * The field, given or made from the image's grey, is turned into floats once, then cut with its
 * own grid of the same columns and rows. Each tile is read with a margin from an untouched copy,
 * smoothed by a fresh node with the matching piece of field, and written back into the image
 * without its margin. The shared GL context is held from before the tile size is asked for until
 * the last tile is done.
 */
#include "gpu/drivers/TensorDiffusionGpu.h"

#include "gpu/chain/GPUImageRawDataInput.h"
#include "gpu/drivers/TileGrid.h"
#include "gpu/filters/tensor/GPUImageAnisotropic.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/buffers/SxImageRgbaFloat.h"
#include "imaging/pixels/AlphaMaskUtilities.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/pixels/TruncateToInt.h"
#include "core/system/DevLog.h"
#include "core/system/SystemInfo.h"

#include <algorithm>

namespace
{
    // The field's three channels as floats 1 to 3 of each pixel (float 0 unused).
    SxImageRgbaFloat* toFloatImage (const TensorField& field)
    {
        // The caller owns the returned image.
        auto* image = new SxImageRgbaFloat (field.width(), field.height());
        for (int y = 0; y < field.height(); ++y)
            for (int x = 0; x < field.width(); ++x)
                image->setPixel (x, y, 0.0f, field.at (x, y, TensorField::xx), field.at (x, y, TensorField::xy),
                                 field.at (x, y, TensorField::yy));
        return image;
    }
}

void tensorDiffusionSmoothGpu (SxImageRgbaBytes* image, const TensorField* tensorField, const SxImageAlphaByte* mask,
                               float amplitude, float dl, float angleStep, float gaussPrecision)
{
    if (amplitude == 0.0f || image == nullptr || image->isEmpty())
        return;
    // Written as a negated test so that a NaN angle step is refused too.
    if (! (angleStep > 0.0f))
    {
        DevLog::write ("gpu", "tensorDiffusionSmoothGpu: angle step " + juce::String (angleStep) + " refused");
        return;
    }
    // Taken after the early returns, so that each acquire meets the release at the end.
    acquireSharedGLContext();
    const int width = image->getWidth(), height = image->getHeight();
    const int maxSide = std::max (width, height);

    TensorField field;
    if (tensorField != nullptr && ! tensorField->isEmpty())
    {
        field = *tensorField;
    }
    else
    {
        SxImageAlphaByte grey (width, height);
        alphaFromRgbaMean (grey, *image);
        field = maskTensorField (grey);
    }
    const auto floats = SxRef<SxImageRgbaFloat>::adopt (toFloatImage (field));
    const int fieldWidth = floats->getWidth(), fieldHeight = floats->getHeight();
    const FrameSize size (width, height), fieldSize (fieldWidth, fieldHeight);

    const int tile = TileGrid::diffusionTileSize (getMaxTextureSize(), getCachedCpuCount());
    // One scale, taken from the widths, serves both axes, so the field should have the image's
    // proportions. Width 4000 with a field 1000 wide gives s = 0.25, and a tile of 2000 becomes a
    // field tile of 500.
    const float s = (float) fieldWidth / (float) width;
    // At least 1: with a side of 0 every column and row would land on the field's first pixel.
    const int fieldTile = std::max (1, truncToInt (tile * s));
    // The margin grows with the longer side, 25 pixels per 1024: 4000 gives 97, and at s = 0.25
    // the field's margin is 24.
    const int m = truncToInt (25.0 * maxSide / 1024.0);
    const int fieldMargin = truncToInt (s * 25.0 * maxSide / 1024.0);

    // Tiles read a copy: pixels already written back must not feed a neighbour's margin.
    const auto source = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (*image));
    for (const auto& t : TileGrid::tilesInVisitOrder (size, tile))
    {
        const auto& own = t.box;
        const auto box = TileGrid::extendedBox (own, m, width, height);
        // Paired by column and row, not by position, so both grids must be walked with the same
        // indices.
        const auto fieldOwn = TileGrid::matchingTileBox (fieldSize, fieldTile, t.column, t.row);
        const auto fieldBox = TileGrid::extendedBox (fieldOwn, fieldMargin, fieldWidth, fieldHeight);

        const int boxWidth = TileGrid::boxWidth (box), boxHeight = TileGrid::boxHeight (box);
        SxImageRgbaBytes output (boxWidth, boxHeight), input (boxWidth, boxHeight);
        copyRectUnclipped (input, *source, box, SxVertex (0.0f, 0.0f));
        if (mask != nullptr && ! mask->isEmpty())
        {
            // The mask is read at the image's own coordinates, so it must match the image in size.
            // Byte 0 of a pixel is its alpha; the colours stay.
            SxImageAlphaByte maskPart (boxWidth, boxHeight);
            copyAlphaRect (maskPart, *mask, box, SxVertex (0.0f, 0.0f));
            for (int y = 0; y < boxHeight; ++y)
            {
                uint8_t* pixel = input.getRow (y);
                const uint8_t* alpha = maskPart.getRow (y);
                for (int x = 0; x < boxWidth; ++x)
                    pixel[4 * x] = alpha[x];
            }
        }
        auto fieldPart = SxRef<SxImageRgbaFloat>::adopt (
            new SxImageRgbaFloat (TileGrid::boxWidth (fieldBox), TileGrid::boxHeight (fieldBox)));
        fieldPart->copyBoxFrom (*floats, fieldBox, 0.0f, 0.0f);

        GPUImageRawDataInput raw;
        raw.uploadBytes (output.getData(), FrameSize (boxWidth, boxHeight));
        auto* node = new GPUImageAnisotropic();
        // If the node cannot be set up, the tile keeps its original pixels, and the clean-up below
        // still runs.
        if (node->initWithTensorField (fieldPart.get(), amplitude, dl, angleStep, gaussPrecision))
        {
            node->setSourceImage (input.getData(), boxWidth, boxHeight);
            raw.addTarget (node);
            raw.processData();
            TileGrid::readTileInto (*node, *image, own, box);
        }
        raw.cleanup();
        node->cleanup();
        delete node;
    }
    releaseSharedGLContext();
}
