/*
 * Lays out the short Adjust page from a Shape: flags choose the rows, ranges bound the detail
 * sliders, and two callbacks let the layer insert its own rows around the detail group. Sliders
 * and segments bind directly to the effect's fields, so the layer must outlive the page. The page
 * has to be prepared before a row is added, and the layout, refresh and visibility steps come last
 * so that they cover the layer's rows too.
 */
#include "effects/family/detail/FineDetailPanel.h"

#include "effects/stroke/VelimoraEffect.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxSliderBase.h"
#include "widgets/tabs/SxMainTabComponent.h"

FineDetailPanel::FineDetailPanel (VelimoraEffect& owner, Shape s) : VelimoraEffectPanel (owner), shape (std::move (s)) {}

// Adds to the current page, so it may be called only once build has prepared that page, as it has
// when the Shape's callbacks run.
SxLabelSlider* FineDetailPanel::addFullWidthSlider (const char* name, const char* caption, const char* tooltip, float& field)
{
    auto* slider = makeSlider (name, caption, tooltip, field);
    page->addControl (slider, false);
    return slider;
}

void FineDetailPanel::build (SxMainTabComponent& firstPage)
{
    // Must come first: the rows below and both callbacks use page.
    preparePage (firstPage);
    auto& settings = effect.getSettings();
    if (shape.fillStyle)
        addFillStyleAndMaskRows ({ "Full", "Blank", "Selective Mask" });
    // An empty std::function throws when called, so both callbacks are tested before use.
    if (shape.addBeforeDetail)
        shape.addBeforeDetail (*page);

    // A slider over a range other than 0..1 shows its setting again once the range is set.
    auto ranged = [] (SxLabelSlider* slider, float minimum, float maximum, float& field) {
        slider->slider->setRange (minimum, maximum, 0.001);
        // Set without notification, so building the page does not count as a user edit of the
        // layer.
        slider->slider->setValue (field, juce::dontSendNotification);
        return slider;
    };
    // Steps of 0.001 suit the narrow ranges: a range of 0 to 0.08 still offers 80 steps.
    page->addControl (ranged (makeSlider ("detailSizeSlider", "Detail Size",
                                          "Fine strokes only; the maximum remains a small detail stroke.", settings.mBrushSize),
                              shape.minDetailSize, shape.maxDetailSize, settings.mBrushSize),
                      false);
    if (shape.bristleTexture)
        page->addControl (makeSlider ("bristleStrengthSlider", "Bristle Strength",
                                      "Increase the amount of bristle texture in the brush strokes.", settings.bristleStrength),
                          false);
    if (shape.bristleDepth)
        page->addControl (ranged (makeSlider ("detailDepthSlider", "Bristle Depth",
                                              "Increase the raised paint relief of the detail strokes.", settings.bristleDepth),
                                  0.0f, shape.maxBristleDepth, settings.bristleDepth),
                          false);
    // The segment needs a field to write to, so a Shape with a null style pointer gets the
    // strength slider but not this row.
    if (shape.bristleTexture && shape.bristleCanvasStyle != nullptr)
    {
        auto* canvasStyle = makeSegment ("canvasStyleSegment", "Bristle Texture Style", *shape.bristleCanvasStyle,
                                         { "1", "2", "3", "4", "5", "6" });
        canvasStyle->setDefaultSegmentTooltip ("Choose the texture within the brush strokes.");
        page->addControl (canvasStyle, false);
        page->setSpaceAfter (canvasStyle, 6);
    }
    if (shape.addAfterDetail)
        shape.addAfterDetail (*page);

    page->refreshLayout();
    refreshControls();
    updateControlVisibility (true);
}
