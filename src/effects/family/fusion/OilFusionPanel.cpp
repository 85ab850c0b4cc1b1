/*
 * Extends the Macchia page with the fusion controls, bound directly to the effect's own fields.
 * The base page is built first because the code then adjusts one of its sliders and appends rows
 * below its own. Layout, visibility and control values are refreshed at the end, once the new rows
 * exist.
 */
#include "effects/family/fusion/OilFusionPanel.h"

#include "effects/family/fusion/OilFusionEffect.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

OilFusionPanel::OilFusionPanel (OilFusionEffect& owner) : MacchiaPanel (owner), fusion (owner) {}

void OilFusionPanel::build (SxMainTabComponent& firstPage)
{
    MacchiaPanel::build (firstPage);
    // Plain oil fusion returns null here and gets no segment; otherwise the segment edits the
    // effect's int through this reference.
    if (auto* binding = fusion.getStrokeMixBinding())
    {
        auto* mix = makeSegment ("knifeMixSegment", "Stroke Mix", *binding, { "Macchia", "Macchia + Knife" });
        for (auto* button : mix->segmentController->getSegmentButtons())
            button->setTooltip ("Include Palette Knife strokes alongside Macchia strokes");
        page->addControl (mix, false);
    }
    // Limits the slider to the maximum that getFollowContoursAmount clamps to, so the control
    // offers no value that would be cut back; its step is kept.
    if (auto* follow = findSlider ("followContoursSlider"))
        follow->slider->setRange (0.0, PaletteKnifeEffect::followContoursMaximum, follow->slider->getInterval());
    page->addControlPair (makeSlider ("blendAcrossSlider", "Blend Across",
                                      "Pulls wet paint across neighboring strokes; full strength is 30% of the original maximum",
                                      fusion.blendAcross),
                          makeSlider ("reliefFusionSlider", "Relief Fusion",
                                      "Melts the 3D ridges between neighboring strokes so their shadows stop drawing seam lines",
                                      fusion.reliefFusion),
                          false);
    page->refreshLayout();
    updateControlVisibility (true);
    refreshControls();
}
