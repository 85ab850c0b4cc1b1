/*
 * Follows a layer through rendering: it paints into an image of its own, its FX are applied, and
 * the result is blended over the image below. The tests compare pixels to check the blend, and use
 * image pointers and a count of paint calls to tell a reused image from a repainted or replaced
 * one. The image below is the caller's and must come through unchanged.
 */
#include "layers/base/Layer.h"

#include "support/TestLayerKinds.h"

#include <gtest/gtest.h>

using namespace TestLayerKinds;

namespace
{
    constexpr PackedColor photoColour = packColor (255, 200, 100, 50);
    constexpr PackedColor red = packColor (255, 255, 0, 0);

    struct Channels
    {
        int a, r, g, b;
    };

    // Alpha sits in the lowest byte, then red, green and blue upwards, so red above unpacks to
    // 255, 255, 0, 0.
    Channels channelsOf (PackedColor p)
    {
        return { (int) (p & 255), (int) ((p >> 8) & 255), (int) ((p >> 16) & 255), (int) (p >> 24) };
    }

    // One image serves as both the stack below and the source. The context keeps only pointers to
    // it, so the image must outlive the context. The far edges of the rectangle are inclusive: a 6
    // by 4 image gives 0, 0 to 5, 3.
    RenderContext contextOver (SxImageRgbaBytes& below)
    {
        RenderContext context;
        context.currentImage = &below;
        context.sourceImage = &below;
        context.renderRect = SxBox (0.0f, 0.0f, (float) below.getWidth() - 1, (float) below.getHeight() - 1);
        return context;
    }

    // Every pixel equals the first one.
    bool isUniform (const SxImageRgbaBytes& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixel (x, y) != image.getPixel (0, 0))
                    return false;
        return true;
    }
}

TEST (LayerRender, KindsCompositeWithOpacityAndFx)
{
    // Expected colours are hand-worked from the over blend: a half-transparent red over the photo
    // gives about (255, 227, 50, 25); the inverted photo is (55, 155, 205).
    struct Case
    {
        const char* name;
        bool sourceKind;     // the kind that paints the source instead of a colour
        float opacity;
        bool beforeFx;
        bool afterFx;
        Channels expected;
    };
    // At half opacity each channel is the mean of layer and photo: red gives (255 + 200) / 2 =
    // 227.5, listed as 227. The inverted photo and the photo add up to 255 in every channel, so
    // their mean is 127 throughout. Halving alpha in an AFTER FX gives the same colours as half
    // opacity.
    const Case cases[] = {
        { "colour, opaque", false, 1.0f, false, false, { 255, 255, 0, 0 } },
        { "colour, half opacity", false, 0.5f, false, false, { 255, 227, 50, 25 } },
        { "colour, transparent", false, 0.0f, false, false, { 255, 200, 100, 50 } },
        { "colour, AFTER FX halves alpha", false, 1.0f, false, true, { 255, 227, 50, 25 } },
        { "source, no FX", true, 1.0f, false, false, { 255, 200, 100, 50 } },
        { "source, BEFORE FX inverts", true, 1.0f, true, false, { 255, 55, 155, 205 } },
        { "source, BEFORE FX, half opacity", true, 0.5f, true, false, { 255, 127, 127, 127 } },
        { "source, both FX", true, 1.0f, true, true, { 255, 127, 127, 127 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes photo (6, 4);
        photo.fill (photoColour);
        std::unique_ptr<PaintLayer> layer;
        if (c.sourceKind)
            layer = std::make_unique<SourceLayer>();
        else
            layer = std::make_unique<ColourLayer> (red);
        layer->setOpacity (c.opacity);
        if (c.beforeFx)
            layer->appendSubLayer (new InvertBeforeFx());
        if (c.afterFx)
            layer->appendSubLayer (new HalveAlphaAfterFx());

        auto context = contextOver (photo);
        auto* result = layer->getRenderedImage (context);
        ASSERT_NE (result, nullptr);
        // The result is the layer's own image, even for a fully transparent layer, so nothing is
        // drawn into the photo.
        EXPECT_EQ (result, layer->getRenderImage());
        EXPECT_NE (result, &photo);
        EXPECT_FALSE (layer->needsRender());
        // Once all pixels are known to be equal, checking the first one is enough for the whole
        // image.
        EXPECT_TRUE (isUniform (*result));
        const auto got = channelsOf (result->getPixel (0, 0));
        EXPECT_EQ (got.a, c.expected.a);
        // One step of rounding is allowed in the colours. Alpha has to match exactly, because the
        // photo below is opaque.
        EXPECT_NEAR (got.r, c.expected.r, 1);
        EXPECT_NEAR (got.g, c.expected.g, 1);
        EXPECT_NEAR (got.b, c.expected.b, 1);
        EXPECT_EQ (photo.getPixel (0, 0), photoColour);
    }
}

TEST (LayerRender, UnchangedLayerReturnsItsCachedImage)
{
    SxImageRgbaBytes photo (5, 5);
    photo.fill (photoColour);
    ColourLayer layer (red);
    auto context = contextOver (photo);
    auto* first = layer.getRenderedImage (context);
    auto* second = layer.getRenderedImage (context);
    EXPECT_EQ (first, second);
    EXPECT_EQ (layer.paintCount, 1);

    // A settings change paints again into the same-size image.
    layer.settingsChanged();
    // The pointer is the same as before: a repaint reuses the image as long as its size fits.
    EXPECT_EQ (layer.getRenderedImage (context), first);
    EXPECT_EQ (layer.paintCount, 2);

    // A new size replaces the image.
    SxImageRgbaBytes larger (7, 5);
    auto largerContext = contextOver (larger);
    // The old image is replaced here, so the pointer in first is not used from this point on.
    auto* resized = layer.getRenderedImage (largerContext);
    EXPECT_EQ (resized->getWidth(), 7);
    EXPECT_EQ (layer.paintCount, 3);
}

TEST (LayerRender, LayerThatIgnoresTheStackBelowOnlyRecomposites)
{
    SxImageRgbaBytes below (4, 4);
    below.fill (photoColour);
    SourceLayer layer;
    layer.setOpacity (0.5f);
    auto context = contextOver (below);
    context.sourceImage = nullptr;  // paints nothing: the result is the stack below
    auto* first = layer.getRenderedImage (context);
    EXPECT_EQ (first->getPixel (1, 1), photoColour);

    // The image is changed in place and the layer is not told, so the new colour can only come
    // from blending again on the next call.
    below.fill (red);
    auto* second = layer.getRenderedImage (context);
    // One paint served both calls. This layer's own picture does not depend on what lies below, so
    // only the blend had to be repeated.
    EXPECT_EQ (layer.paintCount, 1);
    EXPECT_EQ (second->getPixel (1, 1), red);
}

TEST (LayerRender, BaseRenderKeepsASameSizeImageAndItsPixels)
{
    SxImageRgbaBytes photo (3, 3);
    Layer layer;
    auto context = contextOver (photo);
    layer.render (context);
    auto* image = layer.getRenderImage();
    ASSERT_NE (image, nullptr);
    // The base class paints nothing, so a fresh image is all zero.
    EXPECT_EQ (image->getPixel (2, 2), 0u);
    // The colour serves as a mark: it would be lost if the second render cleared the image or made
    // a new one.
    image->fill (red);
    layer.render (context);
    EXPECT_EQ (layer.getRenderImage(), image);
    EXPECT_EQ (image->getPixel (2, 2), red);

    layer.releaseCaches();
    EXPECT_EQ (layer.getRenderImage(), nullptr);
    // Mask and final pass images take their size from the context, here 3 by 3.
    layer.allocateMaskImage (context);
    layer.allocateFinalPassImage (context);
    EXPECT_EQ (layer.getMaskImage()->getWidth(), 3);
    EXPECT_EQ (layer.getFinalPassImage()->getHeight(), 3);
    // The mask goes when the document image changes, even when the new image is null.
    layer.documentImageChanged (nullptr, false);
    EXPECT_EQ (layer.getMaskImage(), nullptr);
}
