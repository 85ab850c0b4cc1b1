#pragma once

#include <juce_core/juce_core.h>

// The notification controller's owner: whether notifications may show, and opening their web pages.
class SxAdvertisementCallback
{
public:
    virtual ~SxAdvertisementCallback() = default;

    virtual bool mayShowNotifications() { return true; }
    virtual void openNotificationURL (const juce::String& address) { (void) address; }
};
