#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxNamingDialog;

/** Hands a confirmed name from a naming dialog to its owner on the message thread: the document view
    takes the keyboard focus, the owner hears namingDialogFinished, then the dialog is deleted. A
    dialog deleted in the meantime is skipped. */
class SxNameDialogPassMessage : public juce::CallbackMessage
{
public:
    SxNameDialogPassMessage (SxNamingDialog* dialog, const juce::String& name);

    void messageCallback() override;

private:
    juce::Component::SafePointer<juce::Component> dialog;
    juce::String name;
};
