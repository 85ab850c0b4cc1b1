#pragma once

#include <juce_core/juce_core.h>

// The news controller's owner: the news button's state and opening the items' web pages.
class SxNewsControllerCallback
{
public:
    virtual ~SxNewsControllerCallback() = default;

    // How many items exist and how many of them were never listed in an opened popover.
    virtual void newsStateChanged (int itemCount, int unreadCount) { (void) itemCount; (void) unreadCount; }
    virtual void openNewsURL (const juce::String& address) { (void) address; }
};
