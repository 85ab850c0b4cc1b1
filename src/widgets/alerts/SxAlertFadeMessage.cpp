/*
 * Covers its parent with a see-through component that carries a backdrop picture and a text, then
 * takes itself through its life by timers. Each callback stops its own timer, does one step and
 * starts the next, and the last step deletes the object. It must therefore be created with new,
 * and a pointer to it is good only until that step or a click.
 */
#include "widgets/alerts/SxAlertFadeMessage.h"

#include "framework-adaptations/BoundsExpression.h"
#include "core/services/AppServices.h"
#include "widgets/alerts/AlertParts.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"

namespace
{
    enum Timers
    {
        fadeInTimer = 1,
        fadeOutTimer = 2,
        deleteTimer = 3
    };
    constexpr int holdMs = 1500;
}

SxAlertFadeMessage::SxAlertFadeMessage (const juce::String& name, const juce::String& text, int fadeMs,
                                        juce::Component* parent)
    : SxComponent (name), fadeMilliseconds (fadeMs)
{
    // With neither a given parent nor a main component the message stays without a parent; the
    // timers still run and delete it.
    if (parent == nullptr)
        parent = AppServices::get().getMainComponent();
    if (parent != nullptr)
        parent->addAndMakeVisible (this);
    setBoundsExpression (*this, "0, 0, left + parent.width, top + parent.height");
    // Besides hiding the message until the fade, this lets fadeIn work at all, since it skips a
    // visible component at opacity 1.
    setAlpha (0.0f);

    const auto backdropImage = KitArtwork::load ("alert_backdrop_png");
    auto* backdrop = new SxImageComponent ({});
    backdrop->setImage (backdropImage, juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (backdrop);
    backdrop->setSize (backdropImage.getWidth() / 2, backdropImage.getHeight() / 2);
    backdrop->setCentreRelative (0.5f, 0.45f);
    // A click anywhere over the parent reaches the message itself.
    backdrop->setInterceptsMouseClicks (false, false);

    auto* label = AlertParts::makeLabel ("SxAlertFadeMessageLabel", text, juce::Justification::centred);
    label->setFont (juce::Font (26.0f));
    backdrop->addAndMakeVisible (label);
    label->setSize (190, 40);
    label->setCentrePosition (backdrop->getWidth() / 2, backdrop->getHeight() / 2);

    // The short timer puts the fade off until the constructor has returned and messages are being
    // handled again.
    startTimer (fadeInTimer, 1);
}

SxAlertFadeMessage::~SxAlertFadeMessage()
{
    for (int id : { (int) fadeInTimer, (int) fadeOutTimer, (int) deleteTimer })
        stopTimer (id);
    // Drops a running fade without jumping to its end state; the snapshot of a fade out goes with
    // its task.
    animator.cancelAllAnimations (false);
    // The label is the backdrop's child.
    for (auto* child : getChildren())
        child->deleteAllChildren();
    deleteAllChildren();
}

void SxAlertFadeMessage::timerCallback (int timerID)
{
    stopTimer (timerID);
    switch (timerID)
    {
        case fadeInTimer:
            animator.fadeIn (this, fadeMilliseconds);
            // The wait counts from the start of the fade in. With a fade of 500 ms, fading out
            // starts 2000 ms after it and deletion follows at 2500 ms.
            startTimer (fadeOutTimer, fadeMilliseconds + holdMs);
            break;
        case fadeOutTimer:
            // A showing message is hidden here and a snapshot that ignores the mouse fades in its
            // place, so clicks no longer reach mouseDown.
            animator.fadeOut (this, fadeMilliseconds);
            startTimer (deleteTimer, fadeMilliseconds);
            break;
        case deleteTimer:
            // No member may be touched after this.
            delete this;
            break;
        default:
            break;
    }
}

void SxAlertFadeMessage::mouseDown (const juce::MouseEvent&)
{
    delete this;
}
