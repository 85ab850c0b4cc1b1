#pragma once

#include <juce_core/juce_core.h>

// The owner of a preset thumbnail list (the style browser).
class PresetImageListCallback
{
public:
    virtual ~PresetImageListCallback() = default;

    /** A thumbnail was clicked. */
    virtual void presetChosen (const juce::File& preset) { (void) preset; }
    /** A preset was deleted from the list. */
    virtual void presetDeleted (const juce::File& preset) { (void) preset; }
};
