#pragma once

namespace juce { class Component; }

/** Told when a control inside an SxUIComponent (tool and wizard interfaces) changed. */
class SxUIComponentCallback
{
public:
    virtual ~SxUIComponentCallback() = default;
    virtual void uiControlChanged (juce::Component* /*source*/) {}
};
