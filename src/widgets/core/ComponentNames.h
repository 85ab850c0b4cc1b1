#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Whether a control that reported a change is the named component or lies inside it (a row's slider,
// a combo row's box): the name of source or of any of its parents.
inline bool isOrIsInside (const juce::Component* source, const char* name)
{
    for (auto* c = source; c != nullptr; c = c->getParentComponent())
        if (c->getName() == name)
            return true;
    return false;
}
