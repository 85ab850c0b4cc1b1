/*
 * Carries an alert from its hidden place above the window to its deletion. The subclass
 * constructor calls present when its parts are in place; on closing, the subclass starts the slide
 * out and calls tellOwnerThenDelete. The alert must be created with new, as the last timer deletes
 * it.
 */
#include "widgets/alerts/SxSlidingAlert.h"

#include "core/services/AppServices.h"
#include "widgets/alerts/AlertParts.h"

SxSlidingAlert::SxSlidingAlert (const juce::String& name, SxControlChangedCallback* alertOwner)
    : SxComponent (name), owner (alertOwner)
{
    AlertParts::placeAboveWindow (*this);
}

SxSlidingAlert::~SxSlidingAlert()
{
    stopTimer (pinTimer);
    stopTimer (tellOwnerTimer);
    stopTimer (deleteTimer);
    animator.cancelAllAnimations (false);
    deleteAllChildren();
}

void SxSlidingAlert::present()
{
    AlertParts::slideIn (*this, animator);
    // Matches the length of the slide, which removed the layout expression; pinning restores one
    // when the alert lands.
    startTimer (pinTimer, 300);
    AppServices::get().showModalPanel (this, 1);
}

void SxSlidingAlert::endModal()
{
    if (auto* services = AppServices::installed())
        services->dismissModalPanel (this);
    else
        exitModalState (0);
}

void SxSlidingAlert::tellOwnerThenDelete()
{
    // The owner is told when the slide is over and has 300 ms more before its pointer to the alert
    // goes stale.
    startTimer (tellOwnerTimer, 300);
    startTimer (deleteTimer, 600);
}

void SxSlidingAlert::tellOwner()
{
    if (owner != nullptr)
        owner->controlChanged (this);
}

void SxSlidingAlert::timerCallback (int timerID)
{
    // These timers repeat unless stopped, and after the delete step it would be too late to do so.
    stopTimer (timerID);
    switch (timerID)
    {
        case pinTimer:
            AlertParts::pinShown (*this);
            break;
        case tellOwnerTimer:
            tellOwner();
            break;
        case deleteTimer:
            delete this;
            break;
        default:
            break;
    }
}
