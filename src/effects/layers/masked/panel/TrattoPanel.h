#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxColorChipSelectionSlider;
class SxLabelSlider;
class SxMainTabComponent;
class Tratto;

/** The "Adjust" page of the Tratto layer: "Stroke Color" (opacity slider and colour chip), the
    sliders of the edge types, each shown only for the types that use it, and "Lost Edges". Every
    control is bound to its setting and reports to the layer. The page's components belong to the
    page; this object lives from the layer's getMainUI to its panelsClosed. */
class TrattoPanel
{
public:
    explicit TrattoPanel (Tratto& layer);

    /** Builds the rows on the layer's first page (already named "Adjust"), then shows the current
        edge type's sliders at once. */
    void build (SxMainTabComponent& page);
    /** Shows the sliders of the current edge type and hides the others, animated unless immediate. */
    void updateVisibility (bool immediate);

    SxColorChipSelectionSlider* strokeColour = nullptr;
    /** The edge-type sliders and "Lost Edges", in page order. */
    std::vector<SxLabelSlider*> sliders;

private:
    Tratto& layer;
    SxMainTabComponent* page = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TrattoPanel)
};
