#pragma once

#include "widgets/colour/DocumentMouseUpHook.h"
#include "widgets/colour/SxColorPickerCallback.h"
#include "widgets/core/SxControlChangedCallback.h"
#include "widgets/core/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxCallOutBox;
class SxColorSelector;
class SxDialogPanelComponent;

/** The kit's colour chip: a small button filled with its colour. A click opens the colour selector in
    a call-out beside the chip (where a release over the photo picks the pixel's colour), or in dialog
    mode framed by a "Select Color" panel: in a call-out when the main component is wider than 320,
    else over the whole main component with a Done button (Escape acts as Done). Every change made in
    the selector is written into the bound colour (alpha as chosen) and reported to callback (alpha 255
    unless alpha is enabled). */
class SxColorPicker : public DocumentMouseUpHook,
                      public juce::Button,
                      public SxUpdateComponent,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public SxControlChangedCallback,
                      public juce::KeyListener
{
public:
    SxColorPicker (const juce::String& name, juce::Colour colour, juce::Colour frameColour, int ownerValue,
                   bool dialogMode);
    ~SxColorPicker() override;

    /** Sets the colour without reporting. */
    void setColourFromPacked (PackedColor packed);
    /** With alpha on, the chip shows and reports alpha, and the selector shows its alpha slider. */
    virtual void setAlphaEnabled (bool on);

    void documentMouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;
    using juce::Button::keyPressed;
    void controlChanged (juce::Component* source) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Re-reads the bound colour, if any. */
    void update() override;

    SxColorPickerCallback* callback = nullptr;
    SxCallOutBox* callOutBox = nullptr;
    const bool dialogMode;
    bool panelInCallOut = false;
    juce::Colour colour;
    juce::Colour frameColour;
    SxColorSelector* selector = nullptr;
    SxDialogPanelComponent* panel = nullptr;
    juce::ImageButton* doneButton = nullptr;
    PackedColor* boundColour = nullptr;
    const int ownerValue;
    bool alphaEnabled = false;

private:
    std::unique_ptr<juce::Label> doneLabel;  // the Done button's caption; the button does not own it
    void open();
    void closePanel();
    PackedColor reportedValue() const;
};
