#pragma once

#include "widgets/brushes/BrushSizePreview.h"
#include "widgets/sliders/SxSlider.h"

/** The slider of a painting or masking brush's diameter. Unlike other kit sliders it reports every
    value while it moves (the bound field first), and it shows the brush at the chosen size in a call-out
    beside itself until a second after the last change. Owners set the range, and the preview's
    provider and flags. */
class SxBrushSizeSlider : public SxSlider
{
public:
    explicit SxBrushSizeSlider (const juce::String& name);
    ~SxBrushSizeSlider() override;

    /** Every change, while dragging too: the preview follows. */
    void sliderValueChanged (juce::Slider* changed) override;
    void sliderDragEnded (juce::Slider*) override {}

    /** The call-out preview: its provider (not owned) and flags are the owner's to set. */
    BrushSizePreview preview { *this };

    JUCE_DECLARE_NON_COPYABLE (SxBrushSizeSlider)
};
