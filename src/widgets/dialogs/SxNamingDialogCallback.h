#pragma once

#include <juce_core/juce_core.h>

class SxNamingDialog;

// The owner of a naming dialog: hears the confirmed name once, in a later message-loop turn than the
// end of the dialog's slide-out; the dialog is deleted right after the call.
class SxNamingDialogCallback
{
public:
    virtual ~SxNamingDialogCallback() = default;

    virtual void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) = 0;
};
