/*
 * Extends the Impressionism adjust page with the contour-chain controls of a Macchia layer.
 * build() lets the base class lay out its rows first, then adds the chain rows only for a layer
 * that follows contours. The visibility hook reads the stored amount and shows or hides the two
 * fusion sliders.
 */
#include "effects/family/MacchiaPanel.h"

#include "effects/family/Macchia.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

MacchiaPanel::MacchiaPanel (Macchia& owner) : ImpressionismPanel (owner), macchia (owner) {}

void MacchiaPanel::build (SxMainTabComponent& firstPage)
{
    ImpressionismPanel::build (firstPage);
    if (! macchia.usesFollowContours())
        return;
    auto& own = macchia.getMacchiaSettings();
    // Writes only the rows that are never read back, so the three values shown by the sliders
    // below keep what the layer holds.
    MacchiaSettingsTable::enforceFixedChain (own);
    page->addControl (makeSlider ("followContoursSlider", "Follow Contours",
                                  "Strokes chain together and bend along the natural flow of the image instead of stamping straight dabs",
                                  own.followContours),
                      false);
    chainFusion = makeSlider ("tuneChainFusionSlider", "Wet Fusion", "How strongly each chain dab blends its color into the previous one",
                              own.tuneChainFusion);
    depthFusion = makeSlider ("tuneDepthFusionSlider", "Depth Fusion", "How strongly chain dabs merge their 3D relief into the previous dab",
                              own.tuneDepthFusion);
    page->addControlPair (chainFusion, depthFusion, false);
    page->refreshLayout();
    updateControlVisibility (true);
    refreshControls();
}

void MacchiaPanel::addVisibilityRules (SxLayoutController& layout)
{
    const bool chained = macchia.getMacchiaSettings().followContours > 0.01f;
    // Both pointers are null until build() makes the sliders, and stay null for a layer that does
    // not follow contours.
    for (auto* row : { chainFusion, depthFusion })
        if (row != nullptr)
            layout.setControlVisible (row, chained);
}
