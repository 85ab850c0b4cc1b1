/*
 * Replaces the base task's two bounds calculations so that the height runs down to the linked
 * component's top edge, read afresh at each call.
 */
#include "widgets/animation/EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask.h"

EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (
    juce::Component* component, juce::Component* linkedComponent)
    : EaseComponentAnimatorAnimationTask (component), linked (linkedComponent)
{
}

int EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::linkedTop() const
{
    // Once the linked component is deleted the safe pointer is null and the destination's bottom
    // stands in. getY is relative to the linked component's parent, so both components need the
    // same coordinate space.
    return linked != nullptr ? linked->getY() : destination.getBottom();
}

juce::Rectangle<int> EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::boundsFromEdges (
    double left, double top, double right, double) const
{
    const int x = (int) left;
    const int y = (int) top;
    return { x, y, (int) right - x, linkedTop() - y };
}

juce::Rectangle<int> EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::finalBounds() const
{
    return { destination.getX(), destination.getY(), destination.getWidth(), linkedTop() - destination.getY() };
}
