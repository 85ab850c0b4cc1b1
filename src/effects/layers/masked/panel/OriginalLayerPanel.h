#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OriginalLayer;
class SxComponent;
class SxLabelSlider;
class SxMainTabComponent;

/** The "Adjust" page of the Soft Paint layer: "Color Enhance" in its holder row, then "Soft Paint",
    both bound to the layer's amounts and reporting to the layer. The page's components belong to the
    page; this object lives from the layer's getMainUI to its panelsClosed. */
class OriginalLayerPanel
{
public:
    explicit OriginalLayerPanel (OriginalLayer& layer);

    /** Builds the rows on the layer's first page (already named "Adjust"). */
    void build (SxMainTabComponent& page);
    /** Binds the Color Enhance slider to its amount again. */
    void refreshControls();

    SxComponent* colorEnhanceHolder = nullptr;
    SxLabelSlider* colorEnhance = nullptr;
    SxLabelSlider* softPaint = nullptr;

private:
    OriginalLayer& layer;

    JUCE_DECLARE_NON_COPYABLE (OriginalLayerPanel)
};
