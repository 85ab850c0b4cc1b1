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

    juce::TextEditor* editor = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE (SxEntryDialog)
};
