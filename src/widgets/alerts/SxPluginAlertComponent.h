#pragma once

#include "widgets/alerts/SxSlidingAlert.h"

class SxImageButton;

/** The three-answer in-window question of host and plug-in modes ("Apply", "Quit", "Cancel"). The
    modal state ends at the click; "Apply" reports controlChanged (applyButton) at once, "Quit" reports
    controlChanged (quitButton) 300 ms later (timer 20), both leaving the alert for the owner's exit;
    "Cancel" ends as the OK alert does: controlChanged (alert) at 300 ms, deleted at 600 ms. */
class SxPluginAlertComponent : public SxSlidingAlert
{
public:
    SxPluginAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                            SxControlChangedCallback* owner);
    ~SxPluginAlertComponent() override;

    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override;

    SxImageButton* applyButton = nullptr;
    SxImageButton* quitButton = nullptr;
    SxImageButton* cancelButton = nullptr;
};
