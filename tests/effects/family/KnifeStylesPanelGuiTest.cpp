// The Adjust pages of the knife styles: the gates' rows, Follow Contours limited to 0..0.5 with the
// fusion pair shown only while it chains, and Macchia's page without the follow-contours rows.

#include "effects/family/knife/FlatImpastoEffect.h"
#include "effects/family/knife/PaletteKnifeEffect.h"
#include "effects/stroke/ManualBrushValues.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/SourceImageCallback.h"
#include "support/OpenLayerPage.h"

#include <gtest/gtest.h>

namespace
{
    // A missing control counts as hidden. Alpha is read too, because a component at alpha 0 still
    // answers true to isVisible().
    bool shown (const juce::Component* c) { return c != nullptr && c->isVisible() && c->getAlpha() > 0.0f; }

    template <typename T>
    void expectKnifePage()
    {
        OpenLayerPage<T> open { [] (T& layer) { layer.getMacchiaSettings().followContours = 0.3f; } };
        for (const char* name : { "glossSlider", "shadowSlider", "followContoursSlider", "tuneChainFusionSlider", "tuneDepthFusionSlider" })
            EXPECT_NE (open.find (name), nullptr) << name;
        for (const char* name : { "wetnessSlider", "paintDetailSlider", "extraPaintDetailSlider", "brushStyleSegment" })
            EXPECT_EQ (open.find (name), nullptr) << name;

        // The cast gives null both for a missing control and for one of another type, so the
        // assert stops this function before follow is dereferenced in either case.
        auto* follow = dynamic_cast<SxLabelSlider*> (open.find ("followContoursSlider"));
        ASSERT_NE (follow, nullptr);
        EXPECT_EQ (follow->slider->getMinimum(), 0.0);
        EXPECT_EQ (follow->slider->getMaximum(), 0.5);
        EXPECT_EQ (follow->slider->getInterval(), 0.01);
        // 0.3f widened to double lies about 1.2e-8 above 0.3, hence the tolerance.
        EXPECT_NEAR (follow->slider->getValue(), 0.3, 1e-6);

        auto* fusion = open.find ("tuneChainFusionSlider");
        auto* depth = open.find ("tuneDepthFusionSlider");
        // The order takes the pair from shown to hidden and back, then hidden again. 0.005 is
        // above zero yet must still hide it, which tells a limit of 0.01 from a plain test for
        // zero.
        for (float value : { 0.3f, 0.005f, 0.02f, 0.0f })
        {
            SCOPED_TRACE (value);
            open.layer.getMacchiaSettings().followContours = value;
            // The loop writes the field directly and not through the slider, so the page is told
            // to bring its rows up to date before they are read.
            open.layer.updateControlVisibility (true);
            EXPECT_EQ (shown (fusion), value > 0.01f);
            EXPECT_EQ (shown (depth), value > 0.01f);
        }
    }
}

TEST (KnifeStylesPages, PaletteKnifeRowsAndLimitedFollowContours) { expectKnifePage<PaletteKnifeEffect>(); }
TEST (KnifeStylesPages, FlatImpastoRowsAndLimitedFollowContours) { expectKnifePage<FlatImpastoEffect>(); }

TEST (KnifeStylesPages, MacchiaHasNoFollowContoursRows)
{
    OpenLayerPage<Macchia> open { [] (Macchia& layer) { layer.getMacchiaSettings().followContours = 0.3f; } };
    // This row shows that the page was really built; without it the null checks below would also
    // pass on an empty page.
    EXPECT_NE (open.find ("wetnessSlider"), nullptr);
    for (const char* name : { "followContoursSlider", "tuneChainFusionSlider", "tuneDepthFusionSlider" })
        EXPECT_EQ (open.find (name), nullptr) << name;
}
