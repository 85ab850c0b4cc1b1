#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A plain component that deletes all its children when it is destroyed. */
class SxDeleteChildrenComponent : public juce::Component
{
public:
    explicit SxDeleteChildrenComponent (const juce::String& name) : juce::Component (name) {}
    ~SxDeleteChildrenComponent() override { deleteAllChildren(); }
};
