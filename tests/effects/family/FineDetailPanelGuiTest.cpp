// The short Adjust page of the fine-detail layers as the main component opens it: its rows, the
// detail range of its size slider, the mask row with the fill style, and the pins on a change.

#include "effects/family/detail/MacchiaDetailEffect.h"
#include "effects/family/detail/OilContoursEffect.h"
#include "effects/family/detail/OilDetailEffect.h"
#include "effects/stroke/ManualBrushValues.h"
#include "imaging/random/ImageRandom.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxSliderBase.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/SourceImageCallback.h"
#include "support/OpenLayerPage.h"

#include <gtest/gtest.h>

namespace
{
    bool shown (const juce::Component* c) { return c != nullptr && c->isVisible() && c->getAlpha() > 0.0f; }
}

TEST (FineDetailPages, MacchiaDetailShortPage)
{
    OpenLayerPage<MacchiaDetailEffect> open { [] (MacchiaDetailEffect&) { seedSystemRandom (60); } };
    auto& layer = open.layer;
    for (const char* name : { "strokeFillStyleSegment", "maskHolder", "detailSizeSlider", "detailDepthSlider" })
        EXPECT_NE (open.find (name), nullptr) << name;
    // No bristle texture rows, and none of the long page's rows.
    for (const char* name : { "bristleStrengthSlider", "canvasStyleSegment", "brushSizeSlider", "wetnessSlider",
                              "glossSlider", "paintDetailSlider", "brushStyleImageList" })
        EXPECT_EQ (open.find (name), nullptr) << name;

    auto* size = dynamic_cast<SxLabelSlider*> (open.find ("detailSizeSlider"));
    ASSERT_NE (size, nullptr);
    EXPECT_DOUBLE_EQ (size->slider->getMinimum(), 0.0);
    EXPECT_NEAR (size->slider->getMaximum(), 0.08, 1e-6);
    EXPECT_NEAR (size->slider->getValue(), layer.getSettings().mBrushSize, 0.0005);   // shown in steps of 0.001

    // The mask row follows the fill style at once.
    for (int fill : { 2, 0, 2, 1 })
    {
        SCOPED_TRACE (fill);
        layer.getSettings().strokeFillStyle = fill;
        layer.updateControlVisibility (true);
        EXPECT_EQ (shown (open.find ("maskHolder")), fill == 2);
    }

    // A change beyond the range stays inside it, with one undo step and a re-render.
    layer.getSettings().mBrushSize = 0.5f;
    layer.getSettings().saturation = 0.9f;
    layer.setNeedsRender (false);
    layer.controlChanged (size);
    EXPECT_LE (layer.getSettings().mBrushSize, 0.08f);
    EXPECT_GE (layer.getSettings().mBrushSize, 0.0f);
    EXPECT_FLOAT_EQ (layer.getSettings().saturation, 0.15f);
    EXPECT_EQ (open.callback.undoSnapshots, 1);
    EXPECT_TRUE (layer.needsRender());
}

// Oil Detail's page: the bristle texture rows, its own detail range, none of Oil Fusion's rows; a change
// keeps the fusion pins.
TEST (FineDetailPages, OilDetailShortPage)
{
    OpenLayerPage<OilDetailEffect> open { [] (OilDetailEffect&) { seedSystemRandom (60); } };
    auto& layer = open.layer;
    for (const char* name : { "strokeFillStyleSegment", "maskHolder", "detailSizeSlider", "detailDepthSlider",
                              "bristleStrengthSlider", "canvasStyleSegment" })
        EXPECT_NE (open.find (name), nullptr) << name;
    for (const char* name : { "blendAcrossSlider", "reliefFusionSlider", "followContoursSlider", "brushSizeSlider" })
        EXPECT_EQ (open.find (name), nullptr) << name;

    auto* size = dynamic_cast<SxLabelSlider*> (open.find ("detailSizeSlider"));
    ASSERT_NE (size, nullptr);
    EXPECT_NEAR (size->slider->getMinimum(), 0.06, 1e-6);
    EXPECT_NEAR (size->slider->getMaximum(), 0.2, 1e-6);

    layer.getSettings().mBrushSize = 0.01f;
    layer.blendAcross = 0.7f;
    layer.controlChanged (size);
    EXPECT_FLOAT_EQ (layer.getSettings().mBrushSize, 0.06f);
    EXPECT_FLOAT_EQ (layer.blendAcross, 0.0f);
    EXPECT_FLOAT_EQ (layer.reliefFusion, 0.2f);
    EXPECT_EQ (open.callback.undoSnapshots, 1);
}

// Oil Contours' page: the two contour rows before the detail group and "Vary Brush Strokes" after it; no
// fill style, mask or depth rows. A contour change keeps the pins; the button changes only the seed.
TEST (FineDetailPages, OilContoursShortPage)
{
    OpenLayerPage<OilContoursEffect> open { [] (OilContoursEffect&) { seedSystemRandom (60); } };
    auto& layer = open.layer;
    for (const char* name : { "contourDetailSlider", "contourWidthSlider", "detailSizeSlider", "bristleStrengthSlider",
                              "canvasStyleSegment", "varyBrushStrokesButton" })
        EXPECT_NE (open.find (name), nullptr) << name;
    for (const char* name : { "strokeFillStyleSegment", "maskHolder", "detailDepthSlider", "brushSizeSlider" })
        EXPECT_EQ (open.find (name), nullptr) << name;
    // Rows in page order.
    auto top = [&] (const char* name) { return open.find (name)->getY(); };
    EXPECT_LT (top ("contourDetailSlider"), top ("contourWidthSlider"));
    EXPECT_LT (top ("contourWidthSlider"), top ("detailSizeSlider"));
    EXPECT_LT (top ("canvasStyleSegment"), top ("varyBrushStrokesButton"));

    auto* size = dynamic_cast<SxLabelSlider*> (open.find ("detailSizeSlider"));
    ASSERT_NE (size, nullptr);
    EXPECT_NEAR (size->slider->getMinimum(), 0.02, 1e-6);
    EXPECT_NEAR (size->slider->getMaximum(), 0.2, 1e-6);
    auto* detail = dynamic_cast<SxLabelSlider*> (open.find ("contourDetailSlider"));
    ASSERT_NE (detail, nullptr);
    EXPECT_NEAR (detail->slider->getValue(), layer.contourDetail, 0.005);

    layer.contourDetail = 0.3f;
    layer.getSettings().strokeFillStyle = 0;
    layer.controlChanged (detail);
    EXPECT_FLOAT_EQ (layer.contourDetail, 0.3f);
    EXPECT_EQ (layer.getSettings().strokeFillStyle, 2);
    EXPECT_EQ (open.callback.undoSnapshots, 1);

    const int seed = layer.strokeVariationSeed;
    layer.controlChanged (open.find ("varyBrushStrokesButton"));
    EXPECT_EQ (layer.strokeVariationSeed, seed + 1);
    EXPECT_EQ (open.callback.undoSnapshots, 2);
}
