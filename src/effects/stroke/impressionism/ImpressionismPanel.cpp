/*
 * Builds the settings page of an Impressionism layer and decides which rows it holds. Rows that
 * depend on the style are settled once, in build, from what the effect reports; the bristle
 * texture row is always made and then shown or hidden by updateControlVisibility as bristle
 * strength changes. Rows are added from top to bottom, so the order of the calls sets the page
 * order.
 */
#include "effects/stroke/impressionism/ImpressionismPanel.h"

#include "effects/stroke/impressionism/Impressionism.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

namespace
{
    // Labels count from 1, so numbered (3) gives "1", "2", "3"; a count of 0 or less gives an
    // empty list.
    juce::StringArray numbered (int count)
    {
        juce::StringArray texts;
        for (int i = 1; i <= count; ++i)
            texts.add (juce::String (i));
        return texts;
    }
}

ImpressionismPanel::ImpressionismPanel (Impressionism& owner) : VelimoraEffectPanel (owner), impressionism (owner) {}

void ImpressionismPanel::build (SxMainTabComponent& firstPage)
{
    preparePage (firstPage);
    addFillStyleAndMaskRows ({ "Full", "Blank", "Selective Mask" });

    auto& base = impressionism.getSettings();
    auto& own = impressionism.getOwnSettings();
    // Shared rows are picked by fixed index, so reordering the base list would put different
    // sliders in these places.
    const auto& rows = sliderRows();
    page->addControlPair (makeSlider (rows[0]),
                          makeSlider ("brushThicknessSlider", "Stoke Volume",
                                      "How thick is the overal paint. Higher values will cover the canvas more than lower values.",
                                      base.brushThickness),
                          false);
    if (impressionism.usesPaintDetail())
        page->addControlPair (makeSlider ("paintDetailSlider", "Paint Detail", "Overall detail of the painting. Left is more abstract.",
                                          own.paintDetail),
                              makeSlider ("extraPaintDetailSlider", "Extra Detail", "", own.extraPaintDetail), false);

    // Made ahead of the branch because both outcomes place it, either paired or on a row of its
    // own.
    auto* variation = makeSlider ("seedSlider", "Stroke Variation", "Move left to give the strokes an overall different look",
                                  base.mVariation);
    if (impressionism.getConformStrength() > 0.0f)
        page->addControlPair (makeSlider (rows[2]), variation, false);
    else
    {
        // Building the page changes the layer here: a style that does not conform has no spill
        // slider, so a stored spill is cleared.
        base.spill = 0.0f;
        page->addControl (variation, false);
    }

    if (impressionism.getBrushAtlasCount() > 1)
    {
        auto* brushStyle = makeSegment ("brushStyleSegment", "Brush Style", base.brushStyle, numbered (impressionism.getBrushAtlasCount()));
        page->addControl (brushStyle, false);
        page->setSpaceBefore (brushStyle, 0);
        page->setSpaceAfter (brushStyle, 6);
    }

    auto* colour = makeSlider (rows[5]);
    page->addControlPair (colour, makeSlider (rows[6]), false);
    page->setSpaceBefore (colour, 10);
    page->addControlPair (makeSlider (rows[7]), makeSlider (rows[8]), false);

    impressionism.buildExtraPanel (page);

    // Six choices match the six names in Impressionism::canvasTextureName; the two counts must
    // change together.
    canvasStyle = makeSegment ("canvasStyleSegment", "Bristle Texture Style", own.bristleCanvasStyle, numbered (6));
    page->addControl (canvasStyle, false);
    page->setSpaceBefore (canvasStyle, 0);
    page->setSpaceAfter (canvasStyle, 6);

    page->refreshLayout();
    page->refreshLayout();
    // Runs after the controls exist, so the bristle texture row starts in the state that matches
    // the current strength.
    updateControlVisibility (true);
    refreshControls();
}

void ImpressionismPanel::updateControlVisibility (bool immediate)
{
    applyVisibility (immediate, [this] (SxLayoutController& layout)
    {
        // The pointer stays null until build has made the segment, so the rule is skipped before
        // then.
        if (canvasStyle != nullptr)
            layout.setControlVisible (canvasStyle, impressionism.getSettings().bristleStrength > 0.001f);
        addVisibilityRules (layout);
    });
}
