#pragma once

namespace juce { class Component; }

// How a kit control tells its owner about a user change. Owners are never deleted through it.
class SxControlChangedCallback
{
public:
    /** The user changed the control (its bound field already holds the new value). */
    virtual void controlChanged (juce::Component* source) { (void) source; }

protected:
    ~SxControlChangedCallback() = default;
};
