#pragma once

#include "widgets/colour/SxColorPickerCallback.h"
#include "widgets/core/SxControlChangedCallback.h"
#include "widgets/sliders/SxSlider.h"

class SxColorPicker;

/** A captioned kit slider with a colour chip at its right end, for a setting that is a strength and a
    colour: the slider edits a float field, the chip a packed colour field of the same owner. The chip
    shows light sky blue until the first update. Each colour the user picks is written into the field
    and then reported to colourListener (also when it is the same colour); slider changes reach only the
    slider's listeners. compact puts the slider beside the caption in the same 44-pixel row. */
class SxColorChipSelectionSlider : public SxSlider,
                                   public SxColorPickerCallback
{
public:
    SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                                PackedColor* boundColour, bool dialogMode, bool compact);

    /** The slider re-reads its float, the chip the bound colour. */
    void update() override;
    void colorChanged (juce::Component* source, PackedColor colour) override;

    /** Owned child. */
    SxColorPicker* picker;
    /** Told of colour changes; not owned, nullptr until the owner sets it. */
    SxControlChangedCallback* colourListener = nullptr;
    /** Owned child, the caption. */
    juce::Label* label;
    PackedColor* boundColour;

    JUCE_DECLARE_NON_COPYABLE (SxColorChipSelectionSlider)
};
