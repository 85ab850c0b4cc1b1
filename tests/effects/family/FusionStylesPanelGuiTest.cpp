// The Adjust pages of the fusion styles: the Blend Across / Relief Fusion pair, Follow Contours limited
// to 0..0.5, and Macchia Fusion's "Stroke Mix" segment with its one undo step.

#include "effects/family/fusion/MacchiaFusionEffect.h"
#include "effects/family/fusion/OilFusionEffect.h"
#include "effects/stroke/ManualBrushValues.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/SourceImageCallback.h"
#include "support/OpenLayerPage.h"

#include <gtest/gtest.h>

namespace
{
}

TEST (FusionStylesPages, OilFusionRows)
{
    OpenLayerPage<OilFusionEffect> open;
    for (const char* name : { "glossSlider", "shadowSlider", "followContoursSlider", "blendAcrossSlider", "reliefFusionSlider" })
        EXPECT_NE (open.find (name), nullptr) << name;
    // Oil Fusion has no stroke mix binding, and its page must not show a row for a setting the
    // layer lacks.
    EXPECT_EQ (open.find ("knifeMixSegment"), nullptr);
    EXPECT_EQ (open.find ("wetnessSlider"), nullptr);
    // The cast yields null for a missing component and for one of another type, so the assertion
    // below covers both.
    auto* follow = dynamic_cast<SxLabelSlider*> (open.find ("followContoursSlider"));
    ASSERT_NE (follow, nullptr);
    EXPECT_EQ (follow->slider->getMaximum(), 0.5);
    auto* across = dynamic_cast<SxLabelSlider*> (open.find ("blendAcrossSlider"));
    ASSERT_NE (across, nullptr);
    EXPECT_EQ (across->slider->getTooltip(), "Pulls wet paint across neighboring strokes; full strength is 30% of the original maximum");
    // Shows that opening the page loaded the layer's value into the slider; the tolerance allows
    // for the step between float and double.
    EXPECT_NEAR (across->slider->getValue(), open.layer.blendAcross, 1e-6);
}

TEST (FusionStylesPages, MacchiaFusionStrokeMixSegment)
{
    OpenLayerPage<MacchiaFusionEffect> open;
    auto* mix = dynamic_cast<SxLabelSegmentController*> (open.find ("knifeMixSegment"));
    ASSERT_NE (mix, nullptr);
    const auto& buttons = mix->segmentController->getSegmentButtons();
    ASSERT_EQ (buttons.size(), 2);
    // The caption is a Label inside the button, not text of the button itself. A button without
    // one gives an empty string, so the comparison fails instead of crashing.
    auto labelOf = [] (juce::Component* button)
    {
        for (auto* child : button->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();
        return juce::String();
    };
    EXPECT_EQ (labelOf (buttons[0]), juce::String ("Macchia"));
    EXPECT_EQ (labelOf (buttons[1]), juce::String ("Macchia + Knife"));
    EXPECT_EQ (buttons[1]->getTooltip(), "Include Palette Knife strokes alongside Macchia strokes");
    EXPECT_NE (open.find ("blendAcrossSlider"), nullptr);

    // The segment writes the setting, then the layer records one step and re-renders.
    open.layer.mixKnifeStrokes = 0;
    // Nothing is clicked here: the field is set by hand and the layer is told of the change
    // directly. Clearing the flag first means that only controlChanged can account for the render
    // request checked below.
    open.layer.setNeedsRender (false);
    open.layer.controlChanged (mix);
    // Exactly one, so that a single undo takes the change back.
    EXPECT_EQ (open.callback.undoSnapshots, 1);
    EXPECT_TRUE (open.layer.needsRender());
}
