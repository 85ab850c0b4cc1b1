#pragma once

#include "widgets/sliders/SxSlider.h"

class SxLabel;

/** A kit slider with a caption: layout mode 1 is a 34-pixel row with the slider right after the
    caption's text; any other mode a 44-pixel row with the slider under the caption. */
class SxLabelSlider : public SxSlider
{
public:
    SxLabelSlider (const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                   int layoutMode);

    int getLayoutMode() const noexcept { return layoutMode; }

    /** Owned child, the caption. */
    SxLabel* label;

private:
    int layoutMode;

    JUCE_DECLARE_NON_COPYABLE (SxLabelSlider)
};
