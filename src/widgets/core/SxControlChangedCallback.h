#pragma once

namespace juce { class Component; }

/** An owner of kit controls: told of a user change after the control has written its bound field.
    Owners tell controls apart by the source's component name. Nobody deletes an owner through it. */
class SxControlChangedCallback
{
public:
    virtual void controlChanged (juce::Component* /*source*/) {}

protected:
    ~SxControlChangedCallback() = default;
};
