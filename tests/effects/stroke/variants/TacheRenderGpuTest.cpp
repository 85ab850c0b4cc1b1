/*
 * Renders the Tache layer on a scaled fixture photo and checks the relief map it leaves behind.
 * The photo fields are analysed before the layer renders, and a base layer with identical settings
 * then renders over the same stack for comparison. The painted image, the relief and the composite
 * are also written out as pictures for a person to look at.
 */
#include "effects/stroke/variants/ImpressionEffect.h"
#include "effects/stroke/ManualBrushValues.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"

#include "effects/stroke/support/StrokeRenderSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace StrokeRenderSupport;

namespace
{
    // Sets the look by hand instead of randomising it, and fixes the seed, so that two renders can
    // be compared byte for byte. The style stays a parameter because the relief factors depend on
    // it.
    void tacheSettings (ImpressionEffect& layer, int style)
    {
        auto& s = layer.getSettings();
        s.seed = 37.0f;
        s.mBrushSize = 0.8f;
        s.brushThickness = 0.8f;
        s.brushStyle = style;
        s.mVariation = 0.5f;
        s.canvasDepth = 0.6f;
        s.saturation = 0.1f;
        s.bristleStrength = 0.8f;
        s.bristleDepth = 0.7f;
        s.spill = 0.0f;
        s.strokeFillStyle = 0;
        s.specialRecipeBlend = 0.0f;
        layer.setOpacity (1.0f);
    }

    class TacheRender : public StrokeRenderTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture runs first, clearing the main component and the pack index; the
            // shared hand-brush values are reset on top of that.
            StrokeRenderTest::SetUp();
            ManualBrushValues::resetShared();
        }
    };
}

// Tache paints a photo with its large style-8 strokes; its relief comes from its own brush dabs (not
// the base layer's depth atlas), is the same on a second render, and goes to the review pictures.
TEST_F (TacheRender, PaintsWithItsOwnRelief)
{
    // The longer side of 512 gives the stack a render scale of 512 / 1024 = 0.5.
    RenderStack stack (fixturePhoto ("fruits.jpg", 512, 384));
    analysePhotoFields (*stack.photo);
    ImpressionEffect tache;
    tacheSettings (tache, 8);
    auto* composite = tache.getRenderedImage (stack.context);
    ASSERT_NE (composite, nullptr);
    ASSERT_NE (tache.getBristleReliefMap(), nullptr);
    // A flat map has a spread of 0, so this rules out a relief that exists but carries no strokes.
    EXPECT_GT (spread (*tache.getBristleReliefMap()), 8);

    // The base layer gets the same settings, seed included, so a different relief must come from
    // the variant's own way of making it.
    VelimoraEffect base;
    base.getSettings() = tache.getSettings();
    base.setOpacity (1.0f);
    base.render (stack.context);
    EXPECT_FALSE (bytesOf (base.getBristleReliefMap()) == bytesOf (tache.getBristleReliefMap()));

    // The painted image is premultiplied and may have transparent gaps, so it is laid over white
    // before it is written.
    EXPECT_TRUE (writeReviewPng (overWhite (*tache.getPaintedImage()), "tache-painted.png"));
    EXPECT_TRUE (writeReviewPng (*tache.getBristleReliefMap(), "tache-relief.png"));
    EXPECT_TRUE (writeReviewPng (*composite, "tache-composite.png"));

    // The bytes are copied before the second render, since the layer may replace or overwrite its
    // map. Marking the layer stale is needed because a request with nothing stale would only
    // composite again and prove nothing.
    const auto relief = bytesOf (tache.getBristleReliefMap());
    tache.setNeedsRender (true);
    tache.getRenderedImage (stack.context);
    EXPECT_TRUE (bytesOf (tache.getBristleReliefMap()) == relief);
}
