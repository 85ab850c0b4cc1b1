#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

/** Base of the in-window alerts that slide down from the main component's top edge, modal while shown.
    A subclass adds its parts, then calls present. Timers: 1 pins the shown placement, 2 tells the owner
    (which may be null) controlChanged (alert), 3 deletes the alert. */
class SxSlidingAlert : public SxComponent,
                       public juce::Button::Listener,
                       public juce::MultiTimer,
                       public SxControlChangedCallback
{
public:
    ~SxSlidingAlert() override;

    void timerCallback (int timerID) override;

    EaseComponentAnimator animator;
    SxControlChangedCallback* owner;

protected:
    enum Timers
    {
        pinTimer = 1,
        tellOwnerTimer = 2,
        deleteTimer = 3
    };

    /** Placed above the window, 600 x 200 centred, not yet shown. */
    SxSlidingAlert (const juce::String& name, SxControlChangedCallback* owner);

    /** Slides in, pins the shown placement at 300 ms and becomes the main component's modal panel. */
    void present();
    /** Ends the modal state: through the main component when there is one. */
    void endModal();
    /** The owner hears controlChanged (alert) at 300 ms; the alert deletes itself at 600 ms. */
    void tellOwnerThenDelete();
    /** What timer 2 does: tells the owner. */
    virtual void tellOwner();

    JUCE_DECLARE_NON_COPYABLE (SxSlidingAlert)
};
