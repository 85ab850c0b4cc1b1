/*
 * Starts or redirects a linked animation: it looks up the component's task, makes and adds one
 * only when there is none, then resets it and starts the stepping.
 */
#include "widgets/animation/EaseComponentAnimatorLinkedBottomToTopComponent.h"

#include "widgets/animation/EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask.h"

void EaseComponentAnimatorLinkedBottomToTopComponent::animateLinkedComponent (
    juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha, int milliseconds,
    bool useProxy, int easingKind, double startSpeed, double endSpeed, juce::Component* linked)
{
    if (component == nullptr)
        return;
    linkedComponent = linked;
    auto* task = findTask (component);
    if (task == nullptr)
    {
        task = new EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (component, linked);
        addTask (task);
    }
    // A reused task is reset as well, so it heads for the new bounds from where the component is
    // now.
    task->reset (finalBounds, milliseconds, useProxy, easingKind, finalAlpha, startSpeed, endSpeed);
    startStepping();
}
