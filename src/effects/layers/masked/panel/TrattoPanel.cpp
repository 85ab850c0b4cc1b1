/*
 * Builds the page from a table, one slider per row, each bound to a Tratto member through a member
 * pointer. Which rows show is decided by name: the layer's edge type gives a list of slider names,
 * and updateVisibility compares it with the sliders made here. build stores the page first,
 * because updateVisibility does nothing without it.
 */
#include "effects/layers/masked/panel/TrattoPanel.h"

#include "core/services/AppServices.h"
#include "effects/layers/masked/Tratto.h"
#include "effects/layers/masked/panel/MaskedPageSliders.h"
#include "widgets/colour/SxColorChipSelectionSlider.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

namespace
{
    // One slider of the page; field picks the setting, so layer.*field is the live float the
    // slider edits.
    struct Row
    {
        const char* name;
        const char* caption;
        const char* tooltip;
        float Tratto::* field;
    };

    // Table order is page order. Names must match those from Tratto::slidersForEdgeType, while
    // captions need not be unique: both detail and smoothing read "Detail".
    const Row rows[] = {
        { "detailSliderLocal", "Detail", "Controls edge detail / sensitivity", &Tratto::detail },
        { "radiusSliderLocal", "Radius", "Controls edge radius", &Tratto::radius },
        { "extraDetailSliderLocal", "Extra Detail", "Sharpens DOG edges", &Tratto::extraDetail },
        { "whitePointSliderLocal", "White Point", "Adaptive threshold sensitivity", &Tratto::whitePoint },
        { "thicknessSliderLocal", "Thickness", "Line thickness", &Tratto::thickness },
        { "blobRemovalSliderLocal", "Smoothness", "Removes small blobs / smooths ink", &Tratto::blobRemoval },
        { "smoothingSliderLocal", "Detail", "Edge detail", &Tratto::smoothing },
        { "outlineSizeSliderLocal", "Outline Thickness", "Outline radius", &Tratto::outlineSize },
        { "lostEdgesSlider", "Lost Edges", "Let weak boundaries disappear while retaining strong contours", &Tratto::lostEdges },
    };
}

TrattoPanel::TrattoPanel (Tratto& owner) : layer (owner) {}

void TrattoPanel::build (SxMainTabComponent& firstPage)
{
    page = &firstPage;
    strokeColour = new SxColorChipSelectionSlider ("strokeColorPickerLocal", AppServices::get().getMainComponent(), "Stroke Color",
                                                   &layer.strokeColor, false, false);
    strokeColour->setComponentID ("strokeColorPickerLocal");
    strokeColour->slider->setRange (0.0, 1.0, 0.01);
    // One control edits two settings: its slider the opacity, its picker the colour given to the
    // constructor. Hence the layer is registered twice below, as slider listener and as colour
    // listener.
    strokeColour->setValuePointer (&layer.strokeOpacity);
    strokeColour->slider->setTooltip ("Stroke opacity");
    strokeColour->picker->setTooltip ("Stroke color");
    strokeColour->addSliderListener (&layer);
    strokeColour->colourListener = &layer;
    strokeColour->update();
    page->addControl (strokeColour, false);

    for (const auto& row : rows)
    {
        auto* slider = MaskedPageSliders::make (row.name, row.caption, row.tooltip, layer.*(row.field), layer);
        sliders.push_back (slider);
        page->addFullWidthControl (slider, false);
    }
    page->refreshLayout();
    updateVisibility (true);
}

void TrattoPanel::updateVisibility (bool immediate)
{
    auto* layout = page != nullptr ? page->getLayoutController() : nullptr;
    if (layout == nullptr)
        return;
    layout->clearVisibilityChanges();
    // Every table row, lostEdgesSlider included, is hidden unless its name is in this list; the
    // stroke colour is not in sliders and stays untouched.
    const auto shown = Tratto::slidersForEdgeType (layer.edgeType);
    for (auto* slider : sliders)
        layout->setControlVisible (slider, shown.contains (slider->getName()));
    page->relayout (immediate ? 0 : 400, immediate ? 1 : 0);
    if (immediate)
        layout->finishAnimations();
}
