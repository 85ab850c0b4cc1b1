#pragma once

#include "widgets/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base of every kit container and control. Its name is the control's identity; it owns the children
// attached to it and deletes them with itself.
class SxComponent : public juce::Component,
                    public SxUpdateComponent
{
public:
    explicit SxComponent (const juce::String& name);
    ~SxComponent() override;

    /** Empty here; containers forward it to the controls they hold. */
    void update() override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxComponent)
};
