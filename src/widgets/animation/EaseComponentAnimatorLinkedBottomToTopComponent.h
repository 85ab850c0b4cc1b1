#pragma once

#include "widgets/animation/EaseComponentAnimator.h"

/** An animator whose tasks keep the animated component's bottom edge on the top edge of a linked
    component (the side panel above the preset browser). */
class EaseComponentAnimatorLinkedBottomToTopComponent : public EaseComponentAnimator
{
public:
    using EaseComponentAnimator::EaseComponentAnimator;

    /** As animateComponent, but the positioner stays, and a new task keeps linked (an existing task
        keeps the component it was linked to). */
    virtual void animateLinkedComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                         float finalAlpha, int milliseconds, bool useProxy, int easingKind,
                                         double startSpeed, double endSpeed, juce::Component* linked);

private:
    juce::Component* linkedComponent = nullptr;
};
