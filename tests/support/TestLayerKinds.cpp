/*
 * Implements small layers and effects whose results are easy to predict, with counters that show
 * how often each was used. The painting kinds share one render path: paint into a private image,
 * let the AFTER FX change it, then lay it over a copy of the stack below. Keeping the painted
 * image apart from the composited one lets a layer that ignores the stack be laid over new content
 * without painting again.
 */
#include "TestLayerKinds.h"

#include "imaging/pixels/PixelCompositing.h"
#include "imaging/storage/SxPropertySet.h"

namespace TestLayerKinds
{
    PhotoLayer::PhotoLayer (int width, int height, PackedColor colour)
        : photo (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height)))
    {
        photo->fill (colour);
    }

    std::unique_ptr<Layer> PhotoLayer::createInstance() const
    {
        // The new layer gets the same size but colour 0; the pixels of this photo are not copied.
        return std::make_unique<PhotoLayer> (photo->getWidth(), photo->getHeight(), 0);
    }

    SxImageRgbaBytes* PhotoLayer::getRenderedImage (RenderContext&)
    {
        // Counts every request, since nothing is painted here and the same image is returned
        // whatever the context holds.
        ++renderCount;
        needsRenderFlag = false;
        return photo.get();
    }

    //==========================================================================================
    SxImageRgbaBytes* PaintLayer::getRenderedImage (RenderContext& context)
    {
        auto* below = context.currentImage;
        if (below == nullptr)
            return nullptr;
        // A missing painted image counts as a size change, so the first call paints even if the
        // flag is clear.
        const bool sizeChanged = ! painted || painted->getWidth() != below->getWidth()
                                 || painted->getHeight() != below->getHeight();
        // Only a layer that depends on the stack below may return its finished composite here.
        // With dependsOnBelow false the call goes on to composite again, because the stack may
        // have changed without this layer being marked.
        if (! needsRenderFlag && ! sizeChanged && dependsOnBelow && renderImage)
            return renderImage.get();

        SxBox box = context.renderRect;
        clipRectToBounds (box, SxBox (0.0f, 0.0f, (float) below->getWidth() - 1, (float) below->getHeight() - 1));

        if (needsRenderFlag || sizeChanged)
        {
            render (context);
            // A new image for each paint keeps remains of the previous one out, also when paint
            // writes nothing.
            painted = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (below->getWidth(), below->getHeight()));
            paint (context, *painted);
            ++paintCount;
            // The effects work on a separate buffer, so their result has to be copied back into
            // painted; without a buffer the paint stays as it is.
            if (auto* buffer = copyToAfterFxBuffer (painted.get(), box, false))
            {
                applyAfterFx (context, *buffer);
                painted->copyPixelsFrom (*buffer);
            }
            needsRenderFlag = false;
        }

        // painted can still be valid when renderImage is gone; then only the composite is rebuilt.
        if (! renderImage)
            allocateRenderImage (context);
        // Starting from a fresh copy of the stack keeps repeated calls from laying the paint over
        // itself, and leaves the pixels outside the box as they are below.
        renderImage->copyPixelsFrom (*below);
        // Opacity is applied at this step alone, so painted keeps its full strength.
        compositeOverWithOpacity (*renderImage, *painted, box, opacity);
        return renderImage.get();
    }

    void PaintLayer::saveSettings (SxPropertySet& set, const SaveOptions& options) const
    {
        Layer::saveSettings (set, options);
        set.setInt ("level", level);
    }

    void PaintLayer::loadSettings (const SxPropertySet& set, const SaveOptions& options)
    {
        Layer::loadSettings (set, options);
        // A missing key resets the level to 0 instead of keeping the present value.
        level = set.getIntValue ("level", 0);
    }

    //==========================================================================================
    std::unique_ptr<Layer> ColourLayer::createInstance() const { return std::make_unique<ColourLayer> (colour); }

    void ColourLayer::paint (const RenderContext&, SxImageRgbaBytes& image)
    {
        image.fill (colour);
    }

    std::unique_ptr<Layer> SourceLayer::createInstance() const { return std::make_unique<SourceLayer>(); }

    void SourceLayer::paint (const RenderContext& context, SxImageRgbaBytes& image)
    {
        // Without a source the image stays as it was created.
        if (auto* source = getSourceWithBeforeFx (context))
            image.copyPixelsFrom (*source);
    }

    // Needed although ColourLayer has its own version, which would create a plain colour layer
    // that is no canvas.
    std::unique_ptr<Layer> CanvasLayer::createInstance() const { return std::make_unique<CanvasLayer>(); }

    //==========================================================================================
    std::unique_ptr<Layer> InvertBeforeFx::createInstance() const { return std::make_unique<InvertBeforeFx>(); }

    void InvertBeforeFx::applyAsBeforeFx (const RenderContext&, SxImageRgbaBytes& image)
    {
        ++calls;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                uint8_t* p = image.getRow (y) + x * 4;
                // The loop runs over red to blue and skips alpha: 30 becomes 225, and a second
                // pass restores it.
                for (int c = PixelOffset::red; c <= PixelOffset::blue; ++c)
                    p[c] = (uint8_t) (255 - p[c]);
            }
    }

    std::unique_ptr<Layer> HalveAlphaAfterFx::createInstance() const { return std::make_unique<HalveAlphaAfterFx>(); }

    void HalveAlphaAfterFx::applyAsAfterFx (const RenderContext&, SxImageRgbaBytes& image)
    {
        ++calls;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.getRow (y)[x * 4 + PixelOffset::alpha] /= 2;
    }

    // Stage and tag are handed on, as a default-built instance would be a BEFORE FX with no tag.
    std::unique_ptr<Layer> StageFx::createInstance() const { return std::make_unique<StageFx> (stage, tag); }
}
