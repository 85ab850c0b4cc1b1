/*
 * Creates the rows that edit an Aged Paint layer's settings and keeps them in step with those
 * settings afterwards. build adds the rows in display order, gives the value controls the
 * addresses of the fields they edit, and registers the layer as listener, so a change reaches both
 * the setting and the layer. It finishes by calling refresh, which decides whether the direction
 * row is shown and makes the pad and the colour row read their values again. build has to run
 * first, because refresh works on pointers that build stores.
 */
#include "effects/surface/aged/AgedPaintPanel.h"

#include "core/services/AppServices.h"
#include "effects/surface/aged/AgedPaint.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/colour/SxColorChipSelectionSlider.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/controls/DirectionRow.h"
#include "widgets/controls/SxOffsetControl.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

namespace
{
    uint32_t packed (int r, int g, int b) { return packedFromColour (juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b)); }
}

void AgedPaintPanel::build (SxMainTabComponent& firstPage)
{
    page = &firstPage;
    page->prepareAdjustPage();
    // Must stay a reference: the controls keep addresses of these fields, and a local copy would
    // be gone once build returns.
    auto& s = layer.settings;

    auto* maskHolder = new SxComponent ("maskHolder");
    setBoundsExpression (*maskHolder, "0, 0, parent.width, 40");
    auto* maskButton = new SxRoundRectangleButton ("selectiveMaskButton", "Selective Mask", {}, 3, packed (69, 69, 69),
                                                   packed (129, 129, 129), packed (212, 195, 79), packed (59, 59, 59));
    maskButton->addListener (&layer);
    maskHolder->addAndMakeVisible (maskButton);
    // The last two values are the right and bottom edges. In a 250 wide parent the button runs
    // from 50 to 200, and from 5 to 35 in height, which leaves 5 free above and below in the 40
    // high holder.
    setBoundsExpression (*maskButton, "(parent.width - 150) / 2, 5, left + 150, top + 30");
    page->addControl (maskHolder, false);

    auto* style = new SxLabelSegmentController ("crackStyleSegmentController", "Crack Style", &s.crackStyle, 0, false);
    style->listener = &layer;
    style->setDefaultSegmentTooltip ({});
    // The order counts: refresh takes crackStyle 0 as the style that has a direction, so Linear
    // has to remain the first segment.
    style->addSegments ("Linear", 1);
    style->addSegments ("Angled", 1);
    style->addSegmentTooltip ("Aligns cracks to nearly straight");
    style->addSegmentTooltip ("Fractures cracks");
    const auto* layout = page->getLayoutController();
    // The width is never below 253: a layout of 200, or none at all, gives 253, while one of 400
    // gives 400.
    style->setSize (juce::jmax (253, layout != nullptr ? layout->getWidth() : 0), 53);
    style->buildSegments();
    page->addControl (style, false);

    const auto direction = DirectionRow::make ("crackDirectionComponent", "Crack Direction", s.direction,
                                               layer.directionDistance, layer,
                                               "Aligns crack in degrees by moving around the circumference of the circle");
    // Both parts are kept because refresh treats them separately: the row is shown or hidden, the
    // pad re-reads its value.
    directionRow = direction.row;
    directionPad = direction.pad;
    page->addControl (directionRow, false);

    // field is taken by reference so that its address is that of the layer's setting and not of a
    // parameter that ends with the call.
    auto slider = [this] (const char* name, const char* caption, const char* tooltip, float& field)
    {
        auto* row = new SxLabelSlider (name, nullptr, caption, 0);
        row->setValuePointer (&field);
        row->addSliderListener (&layer);
        row->slider->setRange (0.0, 1.0, 0.01);
        row->slider->setTooltip (tooltip);
        return row;
    };
    page->addControl (slider ("spacingSlider", "Spacing", "Increases width between cracks", s.spacing), false);
    page->addControl (slider ("branchingSlider", "Branch Length", "Increases crack amount and connects them", s.branching), false);
    page->addControlPair (slider ("irregularitySlider", "Irregularity", "Offsets the angle of the crack", s.irregularity),
                          slider ("allignmentSlider", "Align", "Controls the consistency of the angle", s.alignment), false);
    // Asked once, while the page is built. AgedPaintSubLayer answers false, so its page has no
    // such row.
    if (layer.usesSourceImage())
        page->addControl (slider ("paintSensitivitySlider", "Paint Sensitivity", "Recesses the cracks into darker areas",
                                  s.paintSensitivity), false);
    page->addControl (slider ("variationSlider", "Variation", "Changes the crack placement", s.variation), false);
    page->addControl (slider ("depthSlider", "Crack Strength", "Move right to add depth to the crack", s.depth), false);

    // One row edits two settings: the chip gets the colour's address here, and the slider gets the
    // strength's address below. It therefore also needs the layer registered twice, as slider
    // listener and as colour listener.
    colourRow = new SxColorChipSelectionSlider ("shadowColorPicker", AppServices::get().getMainComponent(), "Crack Color",
                                                &s.shadowColor, false, false);
    colourRow->setValuePointer (&s.shadowColorStrength);
    colourRow->slider->setRange (0.0, 1.0, 0.01);
    colourRow->slider->setTooltip ("Colorizes the crack and adjusts the opacity");
    colourRow->picker->setTooltip ("Change color");
    colourRow->addSliderListener (&layer);
    colourRow->colourListener = &layer;
    colourRow->update();
    page->addControl (colourRow, false);

    page->refreshLayout();
    // Comes last because refresh uses the direction row, the pad and the colour row without
    // checking them.
    refresh (true);
}

void AgedPaintPanel::refresh (bool immediate)
{
    // A null page means build has not run, so this one test also covers the other pointers.
    if (page == nullptr)
        return;
    if (auto* layout = page->getLayoutController())
    {
        // Earlier visibility changes are dropped before the new one is set, and relayout then puts
        // it into effect. Without a layout controller this block is skipped, but the values below
        // are still re-read.
        layout->clearVisibilityChanges();
        layout->setControlVisible (directionRow, layer.settings.crackStyle == 0);
        page->relayout (immediate ? 0 : 400, immediate ? 1 : 0);
        if (immediate)
            layout->finishAnimations();
    }
    directionPad->update();
    colourRow->update();
}
