/*
 * Starts a render of the stack: hands out the photo it was given and readies a coverage mask that
 * is zero within the render box.
 */
#include "app/render/StaticImageLayer.h"

StaticImageLayer::StaticImageLayer() = default;

StaticImageLayer::~StaticImageLayer()
{
    coverageMask = {};
}

std::unique_ptr<Layer> StaticImageLayer::createInstance() const
{
    return std::make_unique<StaticImageLayer>();
}

SxImageRgbaBytes* StaticImageLayer::getRenderedImage (RenderContext& context)
{
    needsRenderFlag = false;
    if (photo == nullptr || photo->isEmpty())
        return photo;

    const int width = photo->getWidth();
    const int height = photo->getHeight();
    // The mask is addressed in the photo's coordinates, so one of another size is dropped and made
    // anew below.
    if (coverageMask && (coverageMask->getWidth() != width || coverageMask->getHeight() != height))
        coverageMask = {};
    // The far edges are inclusive: an 800 x 600 photo gives the box 0, 0 to 799, 599.
    clipRectToBounds (context.renderRect, SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)));
    // A new mask reads as zero without being written.
    if (! coverageMask)
        coverageMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    else
        coverageMask->fillBox (context.renderRect, 0);
    context.stackMask = coverageMask.get();
    return photo;
}
