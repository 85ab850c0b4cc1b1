#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Tells the user that a save or a print failed: an asynchronous warning alert on the message thread.
// Callable from any thread. Tests install a handler in place of the alert.
namespace OutputFailureAlert
{
    void show (const juce::String& title, const juce::String& message);

    using Handler = std::function<void (const juce::String& title, const juce::String& message)>;
    // Receives every report on the message thread while installed; an empty handler restores the alert.
    void setHandler (Handler handler);
}
