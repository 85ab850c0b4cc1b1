#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/colour/ColorHistoryChangedCallback.h"
#include "widgets/colour/SxColorPaletteListCallback.h"
#include "widgets/colour/SxColorPickerCallback.h"
#include "widgets/colour/SxColorSelectorDelegate.h"
#include "widgets/core/SxComponent.h"
#include "widgets/dialogs/SxNamingDialogCallback.h"

#include <vector>

class ColorHistory;
class SxColorButton;
class SxColorPicker;
class SxControlChangedCallback;
class SxImageComponent;
class SxLabel;

/** A settings control for one colour with a colour history: the colour button, 27 history chips in 3
    rows of 9 with a selection ring, add and remove buttons, palette load and save, a reset button
    (asks first) and the name of the palette last loaded or saved. 200 high, as wide as its parent.
    Becomes the store's callback; its owner clears that when dropping the picker. Subclasses may take
    over any button in buttonClicked (the stylized colour panel replaces the reset). */
class SxLabelColorPickerWithColorHistory : public SxComponent,
                                           public juce::Button::Listener,
                                           public SxColorPickerCallback,
                                           public ColorHistoryChangedCallback,
                                           public SxNamingDialogCallback,
                                           public SxColorPaletteListCallback,
                                           public SxColorSelectorDelegate
{
public:
    static constexpr int chipCount = 27;
    static constexpr const char* paletteLabelPrefix = "Color Palette : ";

    SxLabelColorPickerWithColorHistory (const juce::String& name, const juce::String& labelText, ColorHistory* store,
                                        PackedColor* boundColour, int ignored, bool panelMode);
    ~SxLabelColorPickerWithColorHistory() override;

    /** Shows the bound colour in the colour button and the history in the chips. */
    void update() override;
    /** A new colour clears the selection and tells the owner; the same colour does nothing. */
    virtual void setColor (PackedColor colour);
    void colorChanged (juce::Component* source, PackedColor colour) override;
    void buttonClicked (juce::Button* button) override;
    /** Closes the colour button's call-out when a selector value box opens. */
    void colourSelectorEditorShown (SxColorSelector* selector) override;
    void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) override;
    void paletteChosen (const juce::String& name, std::vector<PackedColor> colours) override;
    void colorHistoryChanged (std::vector<PackedColor> colours, bool edit) override;
    /** Opens the slide-in palette list. */
    virtual void openPaletteList();
    /** Writes the history as a palette file and preview under the name; an empty name writes nothing. */
    virtual bool savePalette (const juce::String& name);

    /** Asks before emptying the history; OK clears the selection and resets the store. */
    void askToReset();

    /** History entry i, transparent black beyond the list's end. */
    PackedColor entry (int index) const;
    /** Top-left of chip i inside the chip container. */
    static juce::Point<int> chipPosition (int index);

    SxColorPicker* colourButton = nullptr;
    SxControlChangedCallback* owner = nullptr;
    EaseComponentAnimator animator;
    ColorHistory* store = nullptr;
    std::vector<SxColorButton*> chips;
    juce::ImageButton* removeButton = nullptr;
    SxImageComponent* marker = nullptr;
    SxComponent* chipContainer = nullptr;
    SxLabel* paletteLabel = nullptr;
    PackedColor* boundColour = nullptr;

private:
    void refreshChips();
    void selectChip (int index);
    void clearSelection();
    void tellOwner();
};
