#pragma once

#include "effects/stroke/VelimoraSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxCheckbox;
class SxComponent;
class SxLabelSegmentController;
class SxLabelSlider;
class SxLayoutComponent;
class SxMainTabComponent;
class VelimoraEffect;

/** The "Adjust" page of a brush-stroke layer: the fill style, the selective-mask row (shown in the
    Selective Mask fill style), the stroke size, volume, conform and variation sliders, canvas strength,
    colour enhance and variation, bristle strength and depth. Rows are made from the table of slider
    rows below; every slider is bound to its setting, so the page keeps no copy of a value. The page
    lives from the layer's getMainUI to its panelsClosed; the page's components belong to the page. */
class VelimoraEffectPanel
{
public:
    /** One slider row: component name, caption, tooltip, bound setting and range. */
    struct SliderRow
    {
        const char* name;
        const char* caption;
        const char* tooltip;
        float VelimoraSettings::* field;
        float minimum = 0.0f, maximum = 1.0f, interval = 0.01f;
    };

    /** The slider rows in page order, pairs as they share a row. */
    static const std::vector<SliderRow>& sliderRows();

    explicit VelimoraEffectPanel (VelimoraEffect& effect);

    /** Builds the rows on the layer's first page (which the layer has just made). */
    void build (SxMainTabComponent& page);
    /** Every control shows its setting again (no notifications), then the visibility rules. */
    void refreshControls();
    /** The mask row shows only in the Selective Mask fill style; the size and volume sliders hide in
        the Brush style. Animated unless immediate. */
    void updateControlVisibility (bool immediate);
    /** The page's part of the control handling: "conformToMaskCheckbox" stores its state. Every named
        control of the page then refreshes, records an undo step and re-renders (the caller does that). */
    void controlChanged (juce::Component* source);

    SxComponent* getMaskHolder() const noexcept { return maskHolder; }
    SxLabelSlider* findSlider (const juce::String& name) const;

private:
    SxLabelSlider* makeSlider (const SliderRow& row);

    VelimoraEffect& effect;
    SxMainTabComponent* page = nullptr;
    SxLabelSegmentController* fillStyle = nullptr;
    SxComponent* maskHolder = nullptr;
    SxCheckbox* conformCheckbox = nullptr;
    std::vector<SxLabelSlider*> sliders;

    JUCE_DECLARE_NON_COPYABLE (VelimoraEffectPanel)
};
