// The Adjust pages of the touch styles as the main component opens them: Pointillism's short page,
// Bokeh's gloss and shadow pair, and Petal Stroke's direction rows with the pad and its one undo step.

#include "effects/family/BokehImpastoEffect.h"
#include "effects/family/PetalStrokeEffect.h"
#include "effects/family/PointillismD.h"
#include "effects/stroke/ManualBrushValues.h"
#include "widgets/controls/SxOffsetControl.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/SourceImageCallback.h"
#include "support/OpenLayerPage.h"

#include <gtest/gtest.h>

namespace
{
    bool shown (const juce::Component* c) { return c != nullptr && c->isVisible() && c->getAlpha() > 0.0f; }

    const char* const macchiaRows[] = { "wetnessSlider", "glossSlider", "shadowSlider", "followContoursSlider",
                                        "paintDetailSlider", "extraPaintDetailSlider" };
}

TEST (TouchStylesPages, RowsFollowEachKindsGates)
{
    OpenLayerPage<PointillismD> pointillism;
    for (const char* name : macchiaRows)
        EXPECT_EQ (pointillism.find (name), nullptr) << name;
    auto* styles = dynamic_cast<SxLabelSegmentController*> (pointillism.find ("brushStyleSegment"));
    ASSERT_NE (styles, nullptr);
    EXPECT_EQ (styles->segmentController->getSegmentButtons().size(), 4);

    OpenLayerPage<BokehImpastoEffect> bokeh;
    EXPECT_NE (bokeh.find ("glossSlider"), nullptr);
    EXPECT_NE (bokeh.find ("shadowSlider"), nullptr);
    for (const char* name : { "wetnessSlider", "followContoursSlider", "paintDetailSlider", "brushStyleSegment" })
        EXPECT_EQ (bokeh.find (name), nullptr) << name;
    EXPECT_EQ (bokeh.find ("strokeDirectionSegment"), nullptr);
}

// The direction row shows only while Directional; the segment's change and a drag of the pad's puck are
// one undo step each and re-render; the pad writes the direction in radians.
TEST (TouchStylesPages, PetalDirectionRowsAndThePad)
{
    OpenLayerPage<PetalStrokeEffect> open;
    auto& petal = open.layer;
    auto* segment = dynamic_cast<SxLabelSegmentController*> (open.find ("strokeDirectionSegment"));
    ASSERT_NE (segment, nullptr);
    EXPECT_NE (open.find ("glossSlider"), nullptr);
    auto* row = open.find ("directionComponent");
    auto* pad = dynamic_cast<SxOffsetControl*> (open.find ("directionSlider"));
    ASSERT_NE (row, nullptr);
    ASSERT_NE (pad, nullptr);
    EXPECT_EQ (pad->getComponentID(), "directionSlider");
    EXPECT_TRUE (pad->angleOnly);
    EXPECT_EQ (pad->getTooltip(), "Sets the angle for all strokes in degrees");
    EXPECT_NE (open.find ("directionLabel"), nullptr);

    for (int style : { PetalStrokeEffect::dynamic, PetalStrokeEffect::directional, PetalStrokeEffect::dynamic })
    {
        SCOPED_TRACE (style);
        petal.strokeDirectionStyle = style;
        petal.updateControlVisibility (true);
        EXPECT_EQ (shown (row), style == PetalStrokeEffect::directional);
    }

    // The segment writes the style, then the layer refreshes, records one step and re-renders.
    petal.strokeDirectionStyle = PetalStrokeEffect::directional;
    petal.setNeedsRender (false);
    petal.controlChanged (segment);
    EXPECT_EQ (open.callback.undoSnapshots, 1);
    EXPECT_TRUE (petal.needsRender());
    petal.updateControlVisibility (true);
    EXPECT_TRUE (shown (row));

    // A puck moved to the left and released: the direction is its angle, one more step. The pad is
    // lent to a window of the test, which takes the pointer.
    GuiTestSupport::TestWindow window;
    window.addAndMakeVisible (pad);
    pad->setBounds (20, 20, 54, 54);
    petal.direction = 0.0f;
    pad->update();
    petal.setNeedsRender (false);
    window.press ({ 20 + 27 + 18, 20 + 27 });
    window.drag ({ 20 + 27 - 18, 20 + 27 + 1 });
    window.release ({ 20 + 27 - 18, 20 + 27 + 1 });
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_NEAR (std::abs (petal.direction), 3.1f, 0.1f);
    EXPECT_EQ (petal.direction, pad->getPuckAngle());
    EXPECT_EQ (open.callback.undoSnapshots, 2);
    EXPECT_TRUE (petal.needsRender());
    row->addAndMakeVisible (pad);   // back to the page, which owns it
}
