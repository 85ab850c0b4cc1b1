#pragma once

#include "widgets/dialogs/SxEntryDialog.h"

/** The newsletter sign-up: a 300 x 200 dialog that slides down from the main component's top edge with a
    prompt, the address box (at most 254 characters, an address's longest form) and Ok and Cancel.
    Return is Ok, Escape is Cancel. After Ok, once the dialog has slid out, the address goes to the
    sign-up server on a worker (EmailSignup), so a slow server never holds the window; Cancel sends
    nothing. The dialog deletes itself. */
class SxEmailSignupDialog : public SxEntryDialog
{
public:
    /** server: scheme, host and port of the sign-up server; applicationName goes into the message. */
    SxEmailSignupDialog (const juce::String& server, const juce::String& applicationName);

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    static constexpr int maxAddressLength = 254;

private:
    juce::String server, applicationName;

    JUCE_DECLARE_NON_COPYABLE (SxEmailSignupDialog)
};
