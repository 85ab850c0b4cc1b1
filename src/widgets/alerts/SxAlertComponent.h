#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

/** The one-button in-window alert: slides down from the main component's top edge with the
    application icon, a title, a message and "OK", modal meanwhile; after OK it slides away, the modal
    state ends and the owner (which may be null) hears controlChanged (alert) at 300 ms, and the alert
    deletes itself at 600 ms. Clicks are ignored while it slides. Timers: 1 pins the shown placement,
    2 tells the owner, 3 deletes. */
class SxAlertComponent : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public SxControlChangedCallback
{
public:
    SxAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                      SxControlChangedCallback* owner);
    ~SxAlertComponent() override;

    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override;

    EaseComponentAnimator animator;
    SxControlChangedCallback* owner;
};
