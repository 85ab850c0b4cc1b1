#pragma once

#include "widgets/brushes/SxBrushSizeSlider.h"

class SxLabel;

/** A brush-size slider with a caption, laid out as the labelled sliders: layout mode 1 is a 34-pixel
    row with the slider after the caption's text, any other mode a 44-pixel row with the slider under
    the caption. */
class SxBrushSizeLabelSlider : public SxBrushSizeSlider
{
public:
    SxBrushSizeLabelSlider (const juce::String& name, const juce::String& labelText, int layoutMode);

    /** Moves the caption to (0, 5 x mode) and the slider after it (mode 1) or under it; the row keeps
        its height. */
    void setLabelPlacement (int layoutMode);
    int getLayoutMode() const noexcept { return layoutMode; }

    /** Owned child, the caption. */
    SxLabel* label;

private:
    int layoutMode;

    JUCE_DECLARE_NON_COPYABLE (SxBrushSizeLabelSlider)
};
