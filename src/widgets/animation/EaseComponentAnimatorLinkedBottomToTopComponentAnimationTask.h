#pragma once

#include "widgets/animation/EaseComponentAnimatorAnimationTask.h"

/** A task whose component's bottom edge stays on the linked component's top edge: heights reach the
    linked top, and widths are truncated rather than rounded up. */
class EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask : public EaseComponentAnimatorAnimationTask
{
public:
    EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (juce::Component* component, juce::Component* linked);

protected:
    juce::Rectangle<int> boundsFromEdges (double left, double top, double right, double bottom) const override;
    juce::Rectangle<int> finalBounds() const override;

private:
    int linkedTop() const;

    juce::Component::SafePointer<juce::Component> linked;
};
