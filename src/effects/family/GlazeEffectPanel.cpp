/*
 * Lays out the Glaze "Adjust" page from top to bottom and ties each row to the layer. Each slider
 * is handed a field of the layer's settings, the segment is handed its style index, and the mask
 * button reports to the layer itself. The build step creates every row once, then runs the
 * visibility pass and a refresh, so that pass can count on the rows being there.
 */
#include "effects/family/GlazeEffectPanel.h"

#include "effects/family/GlazeEffect.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

namespace
{
    // The casts keep only the low eight bits, so each channel must be within 0..255: 256 would
    // come out as 0.
    uint32_t packed (int r, int g, int b) { return packedFromColour (juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b)); }
}

// The layer is kept under its own type as well, because glazeStyle is declared in GlazeEffect and
// not in the base.
GlazeEffectPanel::GlazeEffectPanel (GlazeEffect& owner) : VelimoraEffectPanel (owner), glaze (owner) {}

void GlazeEffectPanel::build (SxMainTabComponent& firstPage)
{
    preparePage (firstPage);

    // The row is 40 high and its button runs from 5 to 35, which leaves equal margins above and
    // below. In a page 300 wide the button spans 75 to 225.
    maskHolder = new SxComponent ("maskHolder");
    setBoundsExpression (*maskHolder, "0, 0, parent.width, 40");
    auto* maskButton = new SxRoundRectangleButton ("selectiveMaskButton", "Selective Mask", {}, 3, packed (69, 69, 69),
                                                   packed (129, 129, 129), packed (212, 195, 79), packed (59, 59, 59));
    maskButton->addListener (&effect);
    maskHolder->addAndMakeVisible (maskButton);
    setBoundsExpression (*maskButton, "(parent.width - 150) / 2, 5, left + 150, top + 30");
    page->addControl (maskHolder, false);

    auto& s = glaze.getSettings();
    page->addControlPair (makeSlider ("brushSizeSlider", "Stroke Size", "Move left for small detailed strokes and right for large thick strokes",
                                      s.mBrushSize),
                          makeSlider ("brushThicknessSlider", "Stroke Volume", "Adjusts the overall thickness of the strokes", s.brushThickness),
                          false);
    page->addControl (makeSlider ("seedSlider", "Stroke Variation", "Move left to give the strokes an overall different look", s.mVariation),
                      false);
    page->addControl (makeSlider ("bristleDepthSlider", "Bristle Depth", "Increase to see more stroke thickness through-out the painting",
                                  s.bristleDepth),
                      false);

    // The segment works with the index, one less than its label: glazeStyle 3 is the look labelled
    // "4".
    styleSegment = makeSegment ("bristleStyleSegment", "Glaze Style", glaze.glazeStyle, { "1", "2", "3", "4", "5" },
                                { "Thick smooth buildup", "Straighter brush strokes that flow with the image", "Smoother brush strokes" });
    page->addControl (styleSegment, false);
    page->setSpaceBefore (styleSegment, 2);
    page->setSpaceAfter (styleSegment, 6);
    page->refreshLayout();
    page->refreshLayout();

    updateControlVisibility (true);
    refreshControls();
}

void GlazeEffectPanel::updateControlVisibility (bool immediate)
{
    relayoutWith (immediate, [this] (SxLayoutController& layout)
    {
        // The row exists only once build has run; before that there is nothing to show.
        if (maskHolder != nullptr)
            layout.setControlVisible (maskHolder, true);
    });
}
