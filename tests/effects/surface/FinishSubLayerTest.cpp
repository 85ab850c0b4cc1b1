/*
 * Checks the render and write-back cycle of the finishing-FX template, with a small effect inside
 * it whose output is known. applyAsAfterFx hands the inner effect a buffer of the parent's size as
 * the context's current image, lets it paint there, and then brings the colour back into the
 * parent inside the render rectangle, bounded by the parent's alpha. The buffer stays for the next
 * preview and goes away on a full resolution pass or when caches are released. The last test looks
 * at the glaze in the same form.
 */
#include "effects/surface/FinishSubLayer.h"
#include "effects/surface/GlazeSubLayer.h"
#include "imaging/random/ImageRandom.h"
#include "layers/base/SubLayer.h"

#include <gtest/gtest.h>

// The finishing-FX template around a stand-in effect that paints one fixed colour into its rectangle
// and counts its renders.
namespace
{
    constexpr PackedColor painted = packColor (255, 200, 10, 20);

    class FixedColourEffect : public SubLayer
    {
    public:
        SxImageRgbaBytes* getRenderedImage (RenderContext& context) override
        {
            auto* image = context.currentImage;
            if (image == nullptr)
                return nullptr;
            // Counts a render when the flag is set or the buffer size differs, while the box is
            // filled on every call that has an image. The scale is not looked at here, so a render
            // after a change of scale has to come from the flag being set outside this class.
            if (needsRender() || renderedWidth != image->getWidth() || renderedHeight != image->getHeight())
            {
                ++renders;
                renderedWidth = image->getWidth();
                renderedHeight = image->getHeight();
                needsRenderFlag = false;
            }
            // Read before the fill, so it shows how the buffer was handed over and not the fresh
            // paint.
            seenBlackOutside = image->getPixel (image->getWidth() - 1, image->getHeight() - 1);
            image->fillBox (context.renderRect, painted);
            // The paint is already in the buffer when null is returned, so the caller must go by
            // the return value.
            return giveNothing ? nullptr : image;
        }
        int renders = 0;
        bool giveNothing = false;
        int renderedWidth = 0, renderedHeight = 0;
        PackedColor seenBlackOutside = 0;
    };

    using Fx = FinishSubLayer<FixedColourEffect>;

    RenderContext contextFor (float scale, const SxBox& box = SxBox(), bool full = false)
    {
        RenderContext c;
        c.renderScale = scale;
        c.renderRect = box;
        c.fullResolution = full;
        return c;
    }
}

TEST (FinishSubLayer, WriteBackKeepsTheParentsCoverage)
{
    Fx fx;
    SxImageRgbaBytes parent (4, 2);
    parent.fill (packColor (0, 9, 8, 7));                       // no coverage: untouched
    parent.setPixel (packColor (128, 50, 60, 70), 1, 0);        // half coverage
    parent.setPixel (packColor (255, 50, 60, 70), 2, 0);
    fx.applyAsAfterFx (contextFor (1.0f), parent);
    EXPECT_EQ (fx.renders, 1);   // the first finish render always renders
    EXPECT_EQ (parent.getPixel (0, 0), packColor (0, 9, 8, 7));
    EXPECT_EQ (parent.getPixel (3, 1), packColor (0, 9, 8, 7));
    // The colour is replaced completely even at half coverage, and the alpha stays 128: coverage
    // is not used to mix the old (50, 60, 70) into the result.
    EXPECT_EQ (parent.getPixel (1, 0), packColor (128, 200, 10, 20));   // (128 x 255 + 127) / 255
    EXPECT_EQ (parent.getPixel (2, 0), painted);
}

TEST (FinishSubLayer, OpacityZeroRendersNothing)
{
    Fx fx;
    fx.setOpacity (0.0f);
    // The pending render gives the check its weight: opacity 0 has to stop the effect before it
    // renders and before a buffer is made.
    fx.setNeedsRender (true);
    SxImageRgbaBytes parent (3, 3);
    parent.fill (packColor (255, 1, 2, 3));
    fx.applyAsAfterFx (contextFor (1.0f), parent);
    EXPECT_EQ (fx.renders, 0);
    EXPECT_EQ (fx.getResultImage(), nullptr);
    EXPECT_EQ (parent.getPixel (1, 1), packColor (255, 1, 2, 3));
}

TEST (FinishSubLayer, RendersAgainOnlyForSizeOrScale)
{
    Fx fx;
    SxImageRgbaBytes parent (6, 4);
    parent.fill (packColor (255, 1, 2, 3));
    fx.applyAsAfterFx (contextFor (2.0f), parent);
    // Same scale and size with a smaller rectangle: the effect paints again, but its earlier
    // render still holds, so the count stays at 1.
    fx.applyAsAfterFx (contextFor (2.0f, SxBox (1.0f, 1.0f, 2.0f, 2.0f)), parent);
    EXPECT_EQ (fx.renders, 1);
    EXPECT_EQ (fx.getLastRenderScale(), 2.0f);
    fx.applyAsAfterFx (contextFor (3.0f), parent);
    EXPECT_EQ (fx.renders, 2);

    // A new parent size: a new opaque black buffer (seen outside the rectangle) and a render.
    SxImageRgbaBytes bigger (9, 5);
    bigger.fill (packColor (255, 1, 2, 3));
    // The far edge of the box belongs to it: with a box ending at (3, 2) that pixel is painted and
    // (4, 2) is not.
    fx.applyAsAfterFx (contextFor (3.0f, SxBox (0.0f, 0.0f, 3.0f, 2.0f)), bigger);
    EXPECT_EQ (fx.renders, 3);
    ASSERT_NE (fx.getResultImage(), nullptr);
    EXPECT_EQ (fx.getResultImage()->getWidth(), 9);
    EXPECT_EQ (fx.seenBlackOutside, packColor (255, 0, 0, 0));
    EXPECT_EQ (bigger.getPixel (3, 2), painted);
    EXPECT_EQ (bigger.getPixel (4, 2), packColor (255, 1, 2, 3));   // outside the rectangle

    // A rectangle reaching outside the image is clipped to it.
    fx.applyAsAfterFx (contextFor (3.0f, SxBox (7.0f, 3.0f, 40.0f, 30.0f)), bigger);
    EXPECT_EQ (bigger.getPixel (8, 4), painted);

    // Full resolution drops the buffer; the next preview makes it again.
    fx.applyAsAfterFx (contextFor (3.0f, SxBox(), true), bigger);
    EXPECT_EQ (fx.getResultImage(), nullptr);
    fx.applyAsAfterFx (contextFor (3.0f), bigger);
    EXPECT_NE (fx.getResultImage(), nullptr);
}

TEST (FinishSubLayer, NoResultLeavesTheParent)
{
    Fx fx;
    fx.giveNothing = true;
    SxImageRgbaBytes parent (3, 2);
    parent.fill (packColor (255, 4, 5, 6));
    fx.applyAsAfterFx (contextFor (1.0f), parent);
    EXPECT_EQ (parent.getPixel (2, 1), packColor (255, 4, 5, 6));
    // The buffer exists although the effect returned nothing; it is kept until the caches are
    // released.
    EXPECT_NE (fx.getResultImage(), nullptr);
    fx.releaseCaches();
    EXPECT_EQ (fx.getResultImage(), nullptr);
}

// The glaze's FX form.
TEST (FinishSubLayer, GlazeFxIsTheGlazeAfterItsParent)
{
    seedSystemRandom (14);
    GlazeSubLayer fx;
    EXPECT_EQ (fx.getClassName(), "GlazeSubLayer");
    EXPECT_EQ (fx.getTypeName(), "Glaze FX");
    EXPECT_EQ (fx.getDisplayName(), "Glaze");
    EXPECT_EQ (fx.getFxStage(), FxStage::after);
    EXPECT_FALSE (fx.acceptsBeforeFx() || fx.acceptsAfterFx());
    EXPECT_EQ (fx.getLastRenderScale(), -1.0f);
    fx.glazeStyle = 4;
    auto clone = fx.createInstance();
    clone->copyFrom (&fx);
    auto* glazeClone = dynamic_cast<GlazeSubLayer*> (clone.get());
    ASSERT_NE (glazeClone, nullptr);
    EXPECT_EQ (glazeClone->glazeStyle, 4);
    EXPECT_EQ (glazeClone->getResultImage(), nullptr);
}
