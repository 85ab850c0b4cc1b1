#pragma once

#include "widgets/animation/EaseComponentAnimatorAnimationTask.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The kit's component animator: moves, resizes and fades components along an easing curve (see
    computeEasing), one task per component, stepped every 10 ms. A change message is sent whenever a
    task is added or removed. The millisecond clock can be replaced (tests step it by hand and call
    timerCallback). */
class EaseComponentAnimator : public juce::ChangeBroadcaster,
                              public juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>;

    /** With no clock the framework's millisecond counter is used. */
    explicit EaseComponentAnimator (Clock clock = {});
    ~EaseComponentAnimator() override;

    /** Starts, or retargets from its present state, the animation of one component. Its layout
        expression positioner is removed first so later layouts do not undo the motion. The speeds do
        not change the motion (callers pass 1.0 or 0.5). */
    virtual void animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                   float finalAlpha, int milliseconds, bool useProxy, int easingKind,
                                   double startSpeed, double endSpeed);

    /** Fades a showing component out through a snapshot (sine out) and hides it at once. */
    void fadeOut (juce::Component* component, int milliseconds);

    /** Makes a component visible and fades it to opacity 1 (sine in), from 0, or with keepCurrentAlpha
        from its present opacity. Nothing for a component visible at opacity 1. */
    void fadeIn (juce::Component* component, int milliseconds, bool keepCurrentAlpha = false);

    void cancelAllAnimations (bool moveToFinalState);
    void cancelAnimation (juce::Component* component, bool moveToFinalState);

    bool isAnimating (juce::Component* component) const noexcept;
    bool isAnimating() const noexcept { return ! tasks.isEmpty(); }

    /** The destination of the component's running task, or its present bounds. */
    juce::Rectangle<int> getComponentDestination (juce::Component* component) const;

    /** One 10 ms step of every task; stops the timer when none is left. */
    void timerCallback() override;

protected:
    EaseComponentAnimatorAnimationTask* findTask (juce::Component* component) const noexcept;
    void addTask (EaseComponentAnimatorAnimationTask* task);
    void startStepping();

private:
    juce::uint32 now() const;

    juce::OwnedArray<EaseComponentAnimatorAnimationTask> tasks;
    juce::uint32 lastStepTime = 0;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE (EaseComponentAnimator)
};
