/*
 * Checks how the bottom layer hands out its photo and looks after the coverage mask shared with
 * the layers above. A render returns the photo itself, clips the context's box to it, zeroes the
 * mask inside that box and puts the mask into the context. The mask follows the photo's size and
 * is kept between renders of the same photo.
 */
#include "app/render/StaticImageLayer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    int zeroBytes (const SxImageAlphaByte& mask)
    {
        int count = 0;
        for (int y = 0; y < mask.getHeight(); ++y)
            for (int x = 0; x < mask.getWidth(); ++x)
                count += mask.at (x, y) == 0 ? 1 : 0;
        return count;
    }
}

TEST (StaticImageLayer, RenderZeroesTheCoverageMaskInsideTheBoxOnly)
{
    SxImageRgbaBytes photo (2000, 1500);
    StaticImageLayer layer;
    layer.setPhoto (&photo);

    RenderContext first;
    ASSERT_EQ (layer.getRenderedImage (first), &photo);
    auto* mask = layer.getCoverageMask();
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (first.stackMask, mask);
    // A context without a box of its own gets the whole photo; the right and bottom edges are the
    // last pixel, not the size.
    EXPECT_EQ (first.renderRect, SxBox (0.0f, 0.0f, 1999.0f, 1499.0f));
    EXPECT_FALSE (layer.needsRender());

    // What the layers above leave in the mask stays outside the next box.
    std::memset (mask->getData(), 200, mask->getPixelCount());
    RenderContext boxed;
    boxed.renderRect = SxBox (500.0f, 400.0f, 509.0f, 409.0f);
    layer.getRenderedImage (boxed);
    EXPECT_EQ (layer.getCoverageMask(), mask);
    // Edges are inclusive: 500 to 509 by 400 to 409 is 10 x 10 = 100 bytes, and the rest keep 200.
    EXPECT_EQ (zeroBytes (*mask), 100);
    EXPECT_EQ (mask->at (500, 400), 0);
    EXPECT_EQ (mask->at (509, 409), 0);
    EXPECT_EQ (mask->at (510, 409), 200);
    EXPECT_EQ (mask->at (499, 400), 200);

    // A box reaching beyond the photo is clipped in place, and so is what the layers above see.
    RenderContext beyond;
    beyond.renderRect = SxBox (1990.0f, -20.0f, 2500.0f, 9.0f);
    layer.getRenderedImage (beyond);
    EXPECT_EQ (beyond.renderRect, SxBox (1990.0f, 0.0f, 1999.0f, 9.0f));
    // The clipped box adds another 10 x 10 zeroes, and the first square is still zero because
    // nothing wrote to it since: 100 + 100.
    EXPECT_EQ (zeroBytes (*mask), 200);
}

TEST (StaticImageLayer, SwitchingPhotoSizesRecreatesTheMask)
{
    SxImageRgbaBytes working (200, 150), full (800, 600);
    StaticImageLayer layer;
    // Small, large, small again: the mask has to follow the size both up and down.
    for (auto* photo : { &working, &full, &working })
    {
        layer.setPhoto (photo);
        RenderContext context;
        layer.getRenderedImage (context);
        ASSERT_NE (layer.getCoverageMask(), nullptr);
        EXPECT_EQ (layer.getCoverageMask()->getWidth(), photo->getWidth());
        EXPECT_EQ (layer.getCoverageMask()->getHeight(), photo->getHeight());
    }
}

TEST (StaticImageLayer, NewInstanceHasNoPhotoAndNoMask)
{
    SxImageRgbaBytes photo (20, 10);
    StaticImageLayer layer;
    layer.setPhoto (&photo);
    RenderContext context;
    layer.getRenderedImage (context);

    auto fresh = layer.createInstance();
    auto* photoLayer = dynamic_cast<StaticImageLayer*> (fresh.get());
    ASSERT_NE (photoLayer, nullptr);
    EXPECT_EQ (photoLayer->getPhoto(), nullptr);
    EXPECT_EQ (photoLayer->getCoverageMask(), nullptr);
    EXPECT_EQ (photoLayer->getClassName(), "StaticImageLayer");

    // Without a photo a render hands back nothing and makes no mask.
    RenderContext empty;
    EXPECT_EQ (photoLayer->getRenderedImage (empty), nullptr);
    EXPECT_EQ (photoLayer->getCoverageMask(), nullptr);
    EXPECT_EQ (empty.stackMask, nullptr);
}
