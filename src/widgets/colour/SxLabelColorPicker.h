#pragma once

#include "widgets/colour/SxColorPickerCallback.h"
#include "widgets/core/SxComponent.h"

class SxColorPicker;
class SxControlChangedCallback;

/** A settings row for one colour of its owner: a right-aligned caption and a colour chip at the right
    edge, compact (35 high, 23 x 23 chip) or large (60 high, 50 x 50 chip). A chosen colour that
    differs from the bound one is written into it, then the owner hears controlChanged (row). */
class SxLabelColorPicker : public SxComponent,
                           public juce::Button::Listener,
                           public SxColorPickerCallback
{
public:
    SxLabelColorPicker (const juce::String& name, const juce::String& labelText, PackedColor* boundColour, bool large,
                        bool dialogMode);

    /** Shows the bound colour in the chip. */
    void update() override;
    void colorChanged (juce::Component* source, PackedColor colour) override;
    /** Reports controlChanged (this) to the owner. */
    void buttonClicked (juce::Button*) override;

    juce::Label* label = nullptr;
    SxColorPicker* picker = nullptr;
    SxControlChangedCallback* owner = nullptr;
    PackedColor* boundColour = nullptr;
};
