#pragma once

#include "widgets/dialogs/SxEntryDialog.h"

class SxNamingDialogCallback;

/** Asks for a short name (presets, projects, palettes): at most 30 letters, digits, "_", "-" and
    spaces. The modal state ends at the click; after Ok, once the dialog has slid out, the name is
    posted to the owner (SxNameDialogPassMessage), which deletes the dialog after telling it. Cancel
    deletes the dialog when it has slid out, telling nobody. An empty name is delivered as it is. */
class SxNamingDialog : public SxEntryDialog
{
public:
    SxNamingDialog (const juce::String& name, SxNamingDialogCallback* callback, const juce::String& promptText);

    void buttonClicked (juce::Button* button) override;
    /** The end of the slide-out (the animator reports every change; others are ignored). */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    SxNamingDialogCallback* getCallback() const noexcept { return callback; }

private:
    SxNamingDialogCallback* callback;

    JUCE_DECLARE_NON_COPYABLE (SxNamingDialog)
};
