#pragma once

#include "widgets/alerts/SxSlidingAlert.h"

/** The one-button in-window alert: slides down from the main component's top edge with the
    application icon, a title, a message and "OK", modal meanwhile; after OK it slides away, the modal
    state ends and the owner (which may be null) hears controlChanged (alert) at 300 ms, and the alert
    deletes itself at 600 ms. Clicks are ignored while it slides. */
class SxAlertComponent : public SxSlidingAlert
{
public:
    SxAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                      SxControlChangedCallback* owner);

    void buttonClicked (juce::Button*) override;

protected:
    void tellOwner() override;
};
