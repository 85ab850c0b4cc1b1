#pragma once

#include <juce_events/juce_events.h>

// Posted once at the end of start-up: tells the main component the application has started, then draws
// the main window through the main window's OpenGL context.
class InitializeCompleteMessage : public juce::CallbackMessage
{
public:
    void messageCallback() override;
};
