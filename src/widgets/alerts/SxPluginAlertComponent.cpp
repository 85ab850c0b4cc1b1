/*
 * Asks a question with three answers on top of SxSlidingAlert. The owner tells them apart by the
 * pointer controlChanged receives: the Apply button, the Quit button, or the alert itself for
 * Cancel. A click starts the slide out and ends the modal state whatever the answer, and then only
 * the way of reporting differs.
 */
#include "widgets/alerts/SxPluginAlertComponent.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/alerts/AlertParts.h"
#include "widgets/buttons/SxImageButton.h"

namespace
{
    // Shares one MultiTimer with the base, so it must differ from the base's ids 1 to 3.
    constexpr int quitTimer = 20;

    constexpr int buttonWidth = 97;   // half the artwork
    constexpr int buttonHeight = 31;
    constexpr int artworkWidth = 194;

    juce::Label* addLeftLabel (juce::Component& parent, const juce::String& text, const juce::String& expression)
    {
        auto* label = AlertParts::makeLabel ("SxAlertLabel", text, juce::Justification::left);
        parent.addAndMakeVisible (label);
        setBoundsExpression (*label, expression);
        return label;
    }
}

SxPluginAlertComponent::SxPluginAlertComponent (const juce::String& name, const juce::String& title,
                                                const juce::String& message, SxControlChangedCallback* alertOwner)
    : SxSlidingAlert (name, alertOwner)
{
    AlertParts::addApplicationIcon (*this, "40, 40, 170, 170");

    addLeftLabel (*this, title, "220, 35, left + 190, top + 23");
    auto* messageLabel = addLeftLabel (*this, message, "220, 55, 600, top + 70");

    // Read from the label, so its bounds must be set before this. With the message from 55 to 125
    // the buttons start at 135 and end at 166, inside the height of 200.
    const int top = messageLabel->getBottom() + 10;
    auto place = [&] (juce::Component& button, const juce::String& left)
    {
        addAndMakeVisible (button);
        setBoundsExpression (button, left + ", " + juce::String (top) + ", left + " + juce::String (buttonWidth)
                                         + ", top + " + juce::String (buttonHeight));
    };
    applyButton = AlertParts::makeButton ("pluginQuitAlertApplyButton", "alert_button_primary_png", "doneLabel", "Apply", this);
    // In the alert's width of 600 Apply starts at 600 - 97 - 30 = 473, Quit at 600 - 194 - 40 =
    // 366 and Cancel at 194. Quit ends at 463, which leaves a gap of 10 before Apply.
    place (*applyButton, "parent.width - " + juce::String (buttonWidth) + " - 30");
    quitButton = AlertParts::makeButton ("pluginQuitAlertQuitButton", "alert_button_secondary_png", "quitLabel", "Quit", this);
    place (*quitButton, "parent.width - " + juce::String (artworkWidth) + " - 40");
    cancelButton = AlertParts::makeButton ("pluginQuitAlertCancelButton", "alert_button_secondary_png", "cancelLabel",
                                           "Cancel", this);
    place (*cancelButton, "0 + " + juce::String (artworkWidth));

    present();
}

SxPluginAlertComponent::~SxPluginAlertComponent()
{
    // The base's destructor stops just its own three timers.
    stopTimer (quitTimer);
}

void SxPluginAlertComponent::timerCallback (int timerID)
{
    if (timerID != quitTimer)
    {
        // The base may delete this alert in the call, so nothing that uses a member may follow it.
        SxSlidingAlert::timerCallback (timerID);
        return;
    }
    stopTimer (timerID);
    if (owner != nullptr)
        owner->controlChanged (quitButton);
}

void SxPluginAlertComponent::buttonClicked (juce::Button* button)
{
    if (animator.isAnimating (this))
        return;
    AlertParts::slideOut (*this, animator);
    // The modal state ends here for all three answers, so the base's tellOwner, which is not
    // overridden, has only to notify.
    endModal();

    if (button == applyButton)
    {
        if (owner != nullptr)
            owner->controlChanged (applyButton);
    }
    else if (button == cancelButton)
    {
        tellOwnerThenDelete();
    }
    else if (button == quitButton)
        startTimer (quitTimer, 300);
}
