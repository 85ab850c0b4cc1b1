/*
 * Derives an orientation image from a picture and smooths a picture along such an image. The first
 * half builds a chain of optional blur, tensors, tensor blur and angle, and leaves the tiling to
 * runFilterChainTiled. The second half tiles by itself, because every picture tile needs the
 * matching cutout of a tensor image that may have another size. Both extend their tiles by a
 * margin that grows with the filter's reach, so that tile borders see their surroundings.
 */
#include "gpu/drivers/OrientationFieldGpu.h"

#include "gpu/chain/GPUImageRawDataInput.h"
#include "gpu/drivers/FilterChainTiling.h"
#include "gpu/drivers/TileGrid.h"
#include "gpu/filters/blur/GPUImageGaussianBlur.h"
#include "gpu/filters/tensor/GPUImageAnisotropicSmooth.h"
#include "gpu/filters/tensor/GPUImageBlurTensors.h"
#include "gpu/filters/tensor/GPUImageGetTensors.h"
#include "gpu/filters/tensor/GPUImageGetTensorsAngle.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/pixels/TruncateToInt.h"
#include "imaging/sampling/Resampling.h"

#include <algorithm>

void orientationWorkingSize (int width, int height, int& workingWidth, int& workingHeight)
{
    // Works with size minus one and adds 1 at the end, so a very thin image still gets a side of
    // 1. For 2000 x 1500, h is 1500 * 999 / 2000 = 749, giving 1000 x 750; for 1500 x 2000, h is
    // 1332, so the other branch gives 750 x 1000. Width and height must not be 0.
    int h = (int) ((int64_t) height * 999 / width), w = 999;
    if (h >= 1000)
    {
        w = (int) ((int64_t) width * 999 / height);
        h = 999;
    }
    workingWidth = w + 1;
    workingHeight = h + 1;
}

SxRef<SxImageRgbaBytes> orientationFieldAtWorkingSize (const SxImageRgbaBytes& image, float preBlur, float tensorBlur)
{
    if (image.isEmpty())
        return {};
    int w = 0, h = 0;
    orientationWorkingSize (image.getWidth(), image.getHeight(), w, h);
    auto field = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    resampleBox (*field, image, SxBox (0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1)),
                 SxBox (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)), resampleBilinear);
    // The copy already has the working size, so fullSize is true to keep it from being resized a
    // second time.
    computeOrientationFieldGpu (field.get(), true, preBlur, tensorBlur);
    return field;
}

void computeOrientationFieldGpu (SxImageRgbaBytes* image, bool fullSize, float preBlur, float tensorBlur)
{
    if (image == nullptr || image->isEmpty())
        return;
    if (! fullSize)
    {
        int w = 0, h = 0;
        orientationWorkingSize (image->getWidth(), image->getHeight(), w, h);
        image->resize (w, h, resampleBilinear);
    }
    // Taken after the resize: an image brought to 1000 on its longer side gives about 0.98 here,
    // whatever its first size.
    const float docScale = (float) std::max (image->getWidth(), image->getHeight()) / 1024.0f;

    GPUImageGaussianBlur* blur = nullptr;
    if (preBlur > 0.0f)
    {
        blur = new GPUImageGaussianBlur();
        blur->setup (2, false, preBlur);
    }
    auto* tensors = new GPUImageGetTensors();
    tensors->setShareProgram (true);
    tensors->ensureOutputTexture();
    auto* tensorBlurNode = new GPUImageBlurTensors();
    tensorBlurNode->setShareProgram (true);
    tensorBlurNode->ensureOutputTexture();
    // Small blurs take one pass and widen the spread; larger ones add passes. A tensorBlur of 8
    // gives spread 1 in one pass, 30 gives spread 1.5 in trunc (3 + 1) = 4 passes.
    if (tensorBlur <= 12.0f)
    {
        tensorBlurNode->setBlurSpread (tensorBlur / 8.0f);
        tensorBlurNode->setPassCount (1);
    }
    else
    {
        tensorBlurNode->setBlurSpread (tensorBlur / 20.0f);
        tensorBlurNode->setPassCount (truncToInt (tensorBlur / 10.0f + 1.0f));
    }
    auto* angle = new GPUImageGetTensorsAngle();
    angle->ensureOutputTexture();

    if (blur != nullptr)
        blur->addTarget (tensors);
    tensors->addTarget (tensorBlurNode);
    tensorBlurNode->addTarget (angle);

    // Without a pre-blur the chain begins at the tensor node, so the image is uploaded straight
    // into it.
    GPUImageOutput* first = blur != nullptr ? static_cast<GPUImageOutput*> (blur) : tensors;
    // The margin follows the blur's reach: a tensorBlur of 8 on an image 1024 pixels long gives
    // (16 + 5) * 1 = 21 pixels.
    runFilterChainTiled (image, first, angle, 2000, (2.0f * tensorBlur + 5.0f) * docScale);

    // The nodes serve all tiles, so they are released only after the tiled run has ended.
    angle->cleanup();
    tensorBlurNode->cleanup();
    tensors->cleanup();
    if (blur != nullptr)
    {
        blur->cleanup();
        delete blur;
    }
    delete angle;
    delete tensorBlurNode;
    delete tensors;
    releaseSharedGLContext();
}

void anisotropicSmoothGpu (SxImageRgbaBytes* image, SxImageRgbaBytes* tensorImage, int passCount, float length,
                           float docScale)
{
    if (image == nullptr || image->isEmpty() || tensorImage == nullptr || tensorImage->isEmpty())
        return;
    // The tiles read the image around them as it was.
    const auto source = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (*image));
    anisotropicSmoothGpu (*source, *image, tensorImage, passCount, length, docScale);
}

// Source and smoothed must be separate images: once a tile is written, a neighbour's margin would
// otherwise read smoothed pixels.
void anisotropicSmoothGpu (const SxImageRgbaBytes& source, SxImageRgbaBytes& smoothed, SxImageRgbaBytes* tensorImage,
                           int passCount, float length, float docScale)
{
    if (source.isEmpty() || tensorImage == nullptr || tensorImage->isEmpty() || source.getWidth() != smoothed.getWidth()
        || source.getHeight() != smoothed.getHeight())
        return;
    const int width = source.getWidth(), height = source.getHeight();
    const int tensorWidth = tensorImage->getWidth(), tensorHeight = tensorImage->getHeight();
    const FrameSize size (width, height), tensorSize (tensorWidth, tensorHeight);
    const int tile = TileGrid::chainTileSize (getMaxTextureSize());
    // One scale, taken from the widths, serves both axes, so the tensor image is expected to have
    // the picture's proportions. With a picture 4000 wide and tensors 1000 wide, s is 0.25 and a
    // tile of 2000 matches a tensor tile of 500.
    const float s = (float) tensorWidth / (float) width;
    // A tiny tensor image would give a tile of 0 and divide by zero in its grid.
    const int tensorTile = std::max (1, truncToInt (tile * s));
    // Both margins cover the same stretch of picture: length 10 at docScale 2 gives 40 picture
    // pixels and, with s at 0.25, 10 tensor pixels.
    const int m = truncToInt (2.0f * length * docScale);
    const int tensorMargin = truncToInt (2.0f * length * s * docScale);

    for (const auto& t : TileGrid::tilesInVisitOrder (size, tile))
    {
        const auto& own = t.box;
        const auto box = TileGrid::extendedBox (own, m, width, height);
        // The matching tile of the tensor grid, kept inside the tensor image.
        const auto tensorOwn = TileGrid::matchingTileBox (tensorSize, tensorTile, t.column, t.row);
        const auto tensorBox = TileGrid::extendedBox (tensorOwn, tensorMargin, tensorWidth, tensorHeight);

        SxImageRgbaBytes part (TileGrid::boxWidth (box), TileGrid::boxHeight (box));
        copyRectUnclipped (part, source, box, SxVertex (0.0f, 0.0f));
        // Held until the end of the loop body, since the node is given a bare pointer to it.
        auto tensorPart = SxRef<SxImageRgbaBytes>::adopt (
            new SxImageRgbaBytes (TileGrid::boxWidth (tensorBox), TileGrid::boxHeight (tensorBox)));
        copyRectUnclipped (*tensorPart, *tensorImage, tensorBox, SxVertex (0.0f, 0.0f));

        GPUImageRawDataInput input;
        input.uploadBytes (part.getData(), FrameSize (part.getWidth(), part.getHeight()));

        // A new node per tile, because it is set up with that tile's tensor cutout.
        auto* smooth = new GPUImageAnisotropicSmooth();
        smooth->setShareProgram (true);
        smooth->setCheckProgramText (true);
        smooth->initWithTensorImage (tensorPart.get(), length, docScale);
        smooth->setPassCount (passCount);
        input.addTarget (smooth);
        input.processData();

        TileGrid::readTileInto (*smooth, smoothed, own, box);
        input.cleanup();
        smooth->cleanup();
        delete smooth;
    }
    releaseSharedGLContext();
}
