#pragma once

#include "effects/stroke/VelimoraSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class GenericImageList;
class SxCheckbox;
class SxLabelImageList;
class SxComponent;
class SxLabelSegmentController;
class SxLabelSlider;
class SxLayoutComponent;
class SxLayoutController;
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
    virtual ~VelimoraEffectPanel() = default;

    /** Builds the rows on the layer's first page (which the layer has just made). */
    virtual void build (SxMainTabComponent& page);
    /** Every control shows its setting again (no notifications), then the visibility rules. */
    virtual void refreshControls();
    /** The mask row shows only in the Selective Mask fill style; the size and volume sliders (and a
        derived page's detail sliders) hide in the Brush style. Animated unless immediate. */
    virtual void updateControlVisibility (bool immediate);
    /** The page's part of the control handling: "conformToMaskCheckbox" stores its state. Every named
        control of the page then refreshes, records an undo step and re-renders (the caller does that). */
    void controlChanged (juce::Component* source);

    SxComponent* getMaskHolder() const noexcept { return maskHolder; }
    SxLabelSlider* findSlider (const juce::String& name) const;
    /** A bound segment row reporting to the layer, one segment per text; segment i shows tooltips[i]
        (none past the list's end). */
    SxLabelSegmentController* makeSegment (const char* name, const char* caption, int& field, const juce::StringArray& texts,
                                           const juce::StringArray& tooltips = {});

protected:
    /** "Adjust", its tab pictures and the control column: the page's first steps. */
    void preparePage (SxMainTabComponent& firstPage);
    /** The fill style row with its three texts, then the mask row (the "Selective Mask" button and, in dab
        mode, the "Clip to Mask" checkbox). */
    void addFillStyleAndMaskRows (const juce::StringArray& fillTexts);
    SxLabelSlider* makeSlider (const SliderRow& row);
    /** A bound slider listened to by the layer, range 0 to 1 in steps of 0.01. */
    SxLabelSlider* makeSlider (const char* name, const char* caption, const char* tooltip, float& field);
    /** An owner's settings of an image list: the layer as callback, the pack group, 3 columns, title. */
    void setUpList (GenericImageList& list, const char* group, const char* title, const char* tooltip);
    /** Clears the queued changes, applies the fill-style rules, then lets extra rules queue theirs. */
    void applyVisibility (bool immediate, const std::function<void (SxLayoutController&)>& extraRules);
    /** Clears the queued changes, lets rules queue the page's, then lays the page out (animated unless
        immediate). */
    void relayoutWith (bool immediate, const std::function<void (SxLayoutController&)>& rules);

    VelimoraEffect& effect;
    SxMainTabComponent* page = nullptr;
    SxLabelSegmentController* fillStyle = nullptr;
    SxComponent* maskHolder = nullptr;
    SxCheckbox* conformCheckbox = nullptr;
    std::vector<SxLabelSlider*> sliders;
    std::vector<SxLabelSegmentController*> segments;
    SxLabelImageList* brushStyles = nullptr;
    GenericImageList* overlays = nullptr;

    JUCE_DECLARE_NON_COPYABLE (VelimoraEffectPanel)
};
