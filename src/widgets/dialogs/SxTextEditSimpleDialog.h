#pragma once

#include "widgets/dialogs/SxEntryDialog.h"

#include "widgets/layout/SxScrollerLookAndFeel.h"

class SxTextEditSimpleDialogCallback;

/** Edits a longer text, single- or multi-line, in a given font (the signature layer's text). Ok hands
    the text to the owner at the click, before the slide-out; the dialog leaves the modal state and
    deletes itself when it has slid out. Cancel tells nobody. In a multi-line dialog Return starts a
    new line; in a single-line one it acts as Ok. */
class SxTextEditSimpleDialog : public SxEntryDialog
{
public:
    SxTextEditSimpleDialog (const juce::String& name, SxTextEditSimpleDialogCallback* callback,
                            const juce::String& initialText, const juce::Font& font, bool multiLine);

    void buttonClicked (juce::Button* button) override;
    ~SxTextEditSimpleDialog() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    SxTextEditSimpleDialogCallback* callback;
    bool finished = false;
    // The editor's scroll bars; it outlives the editor (a child, deleted first by the panel).
    SxScrollerLookAndFeel scrollerLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (SxTextEditSimpleDialog)
};
