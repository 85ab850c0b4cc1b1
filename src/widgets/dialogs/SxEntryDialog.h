#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/panels/SxDialogPanelComponent.h"

class SxRoundRectangleButton;

/** What the naming and the text dialog share: a 400-wide dialog panel added to the main component
    above its top edge, a prompt, a text editor, Ok and Cancel. It slides down into view (450 ms, back
    out) and registers as a modal panel; a click on Ok or Cancel slides it up (400 ms, back in), a
    click while it moves is ignored. Escape acts as Cancel and Return as Ok. */
class SxEntryDialog : public SxDialogPanelComponent,
                      public juce::Button::Listener,
                      public juce::ChangeListener
{
public:
    struct Look
    {
        int height;
        const char* boundsExpression;
        juce::Point<float> promptCentre;
        const char* editorName;
        const char* editorExpression;
        const char* okName;
        const char* cancelName;
    };

    ~SxEntryDialog() override;

    /** Escape clicks Cancel, Return clicks Ok; both consumed. */
    bool keyPressed (const juce::KeyPress& key) override;
    juce::TextEditor& getEditor() noexcept { return *editor; }
    juce::Button& getOkButton() noexcept;
    juce::Button& getCancelButton() noexcept;

    EaseComponentAnimator animator;

protected:
    SxEntryDialog (const juce::String& name, const Look& look, const juce::String& promptText);
    /** Slides the dialog in and makes it a modal panel of kind 1; the last step of construction. */
    void slideIn();
    /** Starts the slide-out unless the dialog moves or is closing; false when the click is ignored. */
    bool startClosing();
    /** An Ok or Cancel click: the slide-out starts (false, nothing done, while the dialog moves or
        closes), the button is remembered in clickedButton, the modal state ends and the end of the
        slide-out is listened for. */
    bool closeFromButton (juce::Button* button);
    /** True once, at the animator's notification that the slide-out has ended; listening stops. */
    bool slideOutEnded();

    juce::Button* clickedButton = nullptr;

    juce::TextEditor* editor = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
    bool closing = false;
    bool slideOutReported = false;

    JUCE_DECLARE_NON_COPYABLE (SxEntryDialog)
};
