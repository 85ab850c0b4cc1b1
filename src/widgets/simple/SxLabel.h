#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A framework label that can measure its text. */
class SxLabel : public juce::Label
{
public:
    SxLabel (const juce::String& name, const juce::String& text);

    /** Empty; a subclass hook. */
    virtual void labelHook();

    /** The width of the text on one line in the label's font (whitespace included), truncated, plus
        the label's horizontal border (5 by default). */
    virtual int getTextWidth();

    JUCE_DECLARE_NON_COPYABLE (SxLabel)
};
