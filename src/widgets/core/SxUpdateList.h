#pragma once

#include "widgets/core/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The kit controls a container forwards update to. The framework's addAndMakeVisible cannot be
    overridden, so a container calls followChildren from its childrenChanged: kit children added to it
    are registered, and registered children that left it are dropped. Controls that live deeper (in an
    inner component) are registered with add. Deleted controls are skipped. */
class SxUpdateList
{
public:
    /** Registers a control (once). */
    void add (juce::Component* control);

    /** Registers a control (once) that stays registered wherever it is moved, until remove or its
        deletion: for containers that place their controls later, in components of their own. */
    void addAnywhere (juce::Component* control);

    /** Drops the control. */
    void remove (juce::Component* control);

    void clear() { controls.clear(); }

    /** Registers the container's direct kit children not yet listed, in child order. Controls that left
        the component they were registered in are dropped (here and before every update). */
    void followChildren (juce::Component& container);

    /** update on every registered control still alive, in registration order. */
    void updateAll();

    int size() const noexcept { return controls.size(); }

private:
    void dropDeparted();

    struct Entry
    {
        juce::Component::SafePointer<juce::Component> control;
        juce::Component* parentWhenAdded;
        bool followsParent;
    };
    juce::Array<Entry> controls;
};
