#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

class SxImageButton;

/** The three-answer in-window question of host and plug-in modes ("Apply", "Quit", "Cancel"). The
    modal state ends at the click; "Apply" reports controlChanged (applyButton) at once, "Quit" reports
    controlChanged (quitButton) 300 ms later (timer 20), both leaving the alert for the owner's exit;
    "Cancel" ends as the OK alert does: controlChanged (alert) at 300 ms, deleted at 600 ms. */
class SxPluginAlertComponent : public SxComponent,
                               public juce::Button::Listener,
                               public juce::MultiTimer,
                               public SxControlChangedCallback
{
public:
    SxPluginAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                            SxControlChangedCallback* owner);
    ~SxPluginAlertComponent() override;

    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override;

    EaseComponentAnimator animator;
    SxImageButton* applyButton = nullptr;
    SxImageButton* quitButton = nullptr;
    SxImageButton* cancelButton = nullptr;
    SxControlChangedCallback* owner;
};
