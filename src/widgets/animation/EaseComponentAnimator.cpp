/*
 * Moves and fades components by stepping a list of tasks from one shared timer. animateComponent
 * finds or makes the component's task, resets it to the new target and starts the timer if it is
 * idle. Each timer call hands the elapsed milliseconds to the tasks and removes those that report
 * they are done, and the timer stops when the list is empty. The array owns the tasks, so removing
 * one also deletes its snapshot.
 */
#include "widgets/animation/EaseComponentAnimator.h"

namespace
{
    constexpr int stepIntervalMs = 10;
    constexpr int sineIn = 0;
    constexpr int sineOut = 1;
}

EaseComponentAnimator::EaseComponentAnimator (Clock c) : clock (std::move (c)) {}

EaseComponentAnimator::~EaseComponentAnimator() = default;

juce::uint32 EaseComponentAnimator::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounter();
}

EaseComponentAnimatorAnimationTask* EaseComponentAnimator::findTask (juce::Component* component) const noexcept
{
    for (int i = tasks.size(); --i >= 0;)
        if (tasks.getUnchecked (i)->getComponent() == component)
            return tasks.getUnchecked (i);
    return nullptr;
}

void EaseComponentAnimator::addTask (EaseComponentAnimatorAnimationTask* task)
{
    tasks.add (task);
    sendChangeMessage();
}

void EaseComponentAnimator::startStepping()
{
    // A running timer keeps its last step time; resetting it would cost the tasks already in
    // motion the time since that step.
    if (! isTimerRunning())
    {
        lastStepTime = now();
        startTimer (stepIntervalMs);
    }
}

void EaseComponentAnimator::animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                              float finalAlpha, int milliseconds, bool useProxy, int easingKind,
                                              double startSpeed, double endSpeed)
{
    if (component == nullptr)
        return;
    component->setPositioner (nullptr);
    auto* task = findTask (component);
    // A component already in motion keeps its task, so two tasks never pull at it at once; no
    // change message is sent then.
    if (task == nullptr)
    {
        task = new EaseComponentAnimatorAnimationTask (component);
        addTask (task);
    }
    task->reset (finalBounds, milliseconds, useProxy, easingKind, finalAlpha, startSpeed, endSpeed);
    startStepping();
}

juce::Rectangle<int> EaseComponentAnimator::getComponentDestination (juce::Component* component) const
{
    if (auto* task = findTask (component))
        return task->getDestination();
    return component->getBounds();
}

void EaseComponentAnimator::fadeOut (juce::Component* component, int milliseconds)
{
    if (component == nullptr)
        return;
    // The animation starts before the hiding below because it takes the snapshot that stays on
    // view. Using the present destination lets a component in motion carry on to where it was
    // heading while it fades.
    if (component->isShowing() && milliseconds >= 1)
        animateComponent (component, getComponentDestination (component), 0.0f, milliseconds, true, sineOut, 1.0, 1.0);
    // Also the whole effect for a component that is not showing or a duration below 1: it vanishes
    // without a fade and keeps its opacity.
    component->setVisible (false);
}

void EaseComponentAnimator::fadeIn (juce::Component* component, int milliseconds, bool keepCurrentAlpha)
{
    if (component == nullptr || (component->isVisible() && component->getAlpha() == 1.0f))
        return;
    if (! keepCurrentAlpha)
        component->setAlpha (0.0f);
    component->setVisible (true);
    animateComponent (component, getComponentDestination (component), 1.0f, milliseconds, false, sineIn, 1.0, 1.0);
}

void EaseComponentAnimator::cancelAllAnimations (bool moveToFinalState)
{
    if (tasks.isEmpty())
        return;
    if (moveToFinalState)
        for (int i = tasks.size(); --i >= 0;)
            tasks.getUnchecked (i)->moveToFinalDestination();
    // Deletes the tasks. Without moveToFinalState, components stay at the bounds and opacity of
    // their last step.
    tasks.clear();
    sendChangeMessage();
}

void EaseComponentAnimator::cancelAnimation (juce::Component* component, bool moveToFinalState)
{
    auto* task = findTask (component);
    if (task == nullptr)
        return;
    if (moveToFinalState)
        task->moveToFinalDestination();
    tasks.removeObject (task);
    sendChangeMessage();
}

bool EaseComponentAnimator::isAnimating (juce::Component* component) const noexcept
{
    return findTask (component) != nullptr;
}

void EaseComponentAnimator::timerCallback()
{
    const auto time = now();
    // A step time of 0 counts as not set and gives a step of 0 ms instead of the counter's whole
    // value.
    if (lastStepTime == 0 || lastStepTime == time)
        lastStepTime = time;
    // Unsigned subtraction stays right when the counter wraps: from 5 below the wrap to 5 above it
    // gives 10.
    const int elapsed = (int) (time - lastStepTime);

    for (int i = tasks.size(); --i >= 0;)
    {
        // Moving a component can run code that cancels animations, so the list may have shrunk
        // since the index was chosen. Going backwards keeps a removal from shifting the tasks
        // still to be visited.
        if (i >= tasks.size())
            continue;
        if (! tasks.getUnchecked (i)->useTimeslice (elapsed))
        {
            tasks.remove (i);
            sendChangeMessage();
        }
    }
    // Uses the time read at the start, so time spent in the tasks counts towards the next step.
    lastStepTime = time;
    if (tasks.isEmpty())
        stopTimer();
}
