#pragma once

#include <juce_core/juce_core.h>

// The notification component's owner: whether notifications may show now, and opening their addresses.
class SxAdvertisementCallback
{
public:
    virtual ~SxAdvertisementCallback() = default;

    virtual bool mayShowAdvertisement() { return true; }
    virtual void openAdvertisementAddress (const juce::String& address) { (void) address; }
};
