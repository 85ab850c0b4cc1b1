#pragma once

#include "widgets/core/SxComponent.h"
#include "widgets/colour/SxColorPickerCallback.h"
#include "widgets/core/SxControlChangedCallback.h"

class SxCheckbox;
class SxLabelColorPicker;

/** The content of the "Preferences" panel: where saved images go ("Use Image Location" or "Last Saved
    Location", a radio choice), tooltips on or off, the document background colour with alpha, a
    button that rebuilds the built-in presets, and Done. It reads the main component's user settings
    once, at construction; every change is written at once and saved. Done and the rebuild button are
    handed to the main component. */
class SxPreferenceComponent : public SxComponent,
                              public juce::Button::Listener,
                              public SxControlChangedCallback,
                              public SxColorPickerCallback
{
public:
    SxPreferenceComponent();
    ~SxPreferenceComponent() override;

    /** "savePreferenceDoneButton" goes to the main component's button hook, "rebuildButton" to its
        rebuildDefaultPresets. */
    void buttonClicked (juce::Button* button) override;
    /** From the three checkboxes and the colour row ("backgroundColorChip", which has stored the new
        colour in backgroundColour); writes the keys, saves the file, repaints the main component. */
    void controlChanged (juce::Component* source) override;
    /** Empty: colour changes arrive through controlChanged. */
    void colorChanged (juce::Component*, PackedColor) override {}

    /** Packed (0xBBGGRRAA read as a little-endian integer); 0 before the settings are read. */
    PackedColor backgroundColour = 0;
    SxCheckbox* useImageLocationCheckbox = nullptr;
    SxCheckbox* useSaveLocationCheckbox = nullptr;
    SxCheckbox* showTooltipsCheckbox = nullptr;

    /** The colour row "Background Color", bound to backgroundColour, with alpha. */
    SxLabelColorPicker* colourRow = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SxPreferenceComponent)
};
