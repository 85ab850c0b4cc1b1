#pragma once

#include <juce_core/juce_core.h>

// The news component's owner: the news button's state and opening the news addresses.
class SxNewsControllerCallback
{
public:
    virtual ~SxNewsControllerCallback() = default;

    virtual void newsStateChanged (bool visible, int unreadCount) { (void) visible; (void) unreadCount; }
    virtual void openNewsAddress (const juce::String& address) { (void) address; }
};
