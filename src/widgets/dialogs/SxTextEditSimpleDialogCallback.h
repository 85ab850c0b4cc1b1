#pragma once

#include <juce_core/juce_core.h>

class SxTextEditSimpleDialog;

// The owner of a text dialog: hears the text at the Ok click, before the dialog slides out.
class SxTextEditSimpleDialogCallback
{
public:
    virtual ~SxTextEditSimpleDialogCallback() = default;

    virtual void textEditFinished (const juce::String& text, SxTextEditSimpleDialog* dialog) = 0;
};
