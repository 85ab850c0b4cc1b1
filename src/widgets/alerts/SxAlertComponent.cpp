/*
 * Builds the alert with a single button on top of SxSlidingAlert: the base places it, the
 * constructor adds the parts and present slides it in. A click slides it out and starts the base's
 * closing timers. The modal state lasts until the first of them fires, so it covers the slide out
 * as well.
 */
#include "widgets/alerts/SxAlertComponent.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/alerts/AlertParts.h"
#include "widgets/alerts/SxAlertPaintComponent.h"
#include "widgets/buttons/SxImageButton.h"

SxAlertComponent::SxAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                                    SxControlChangedCallback* alertOwner)
    : SxSlidingAlert (name, alertOwner)
{
    AlertParts::addApplicationIcon (*this, "20, 55, left + 120, top + 120");

    auto* titleLabel = AlertParts::makeLabel ("SxAlertLabel", title, juce::Justification::centred);
    titleLabel->setSize (190, 23);
    addAndMakeVisible (titleLabel);
    setBoundsExpression (*titleLabel, "(parent.width / 2) - (190 / 2), 35, left + 190, top + 23");

    auto* text = new SxAlertPaintComponent();
    text->text = message;
    addAndMakeVisible (text);
    setBoundsExpression (*text, "150, 55, left + parent.width - 150 - 15, top + 90");

    auto* done = AlertParts::makeButton ("sxAlertDoneButton", "alert_button_primary_png", "doneLabel", "OK", this);
    addAndMakeVisible (done);
    setBoundsExpression (*done, "(parent.width / 2) - (97 / 2), parent.height - 31 - 20, left + 97, top + 31");

    present();
}

// Runs from the base's timer. The modal state is ended first, so the owner's reply does not run
// under this alert's modality.
void SxAlertComponent::tellOwner()
{
    endModal();
    SxSlidingAlert::tellOwner();
}

void SxAlertComponent::buttonClicked (juce::Button*)
{
    // Bounds are in between during a slide and slideOut measures from them, so a click taken now
    // would send the alert to the wrong place.
    if (animator.isAnimating (this))
        return;
    AlertParts::slideOut (*this, animator);
    tellOwnerThenDelete();
}
