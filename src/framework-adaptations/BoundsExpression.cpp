/*
 * Keeps a layout text as a component property beside applying it, so that it can be read back
 * later.
 */
#include "framework-adaptations/BoundsExpression.h"

namespace
{
    const juce::Identifier boundsExpressionKey ("boundsExpression");
}

void setBoundsExpression (juce::Component& component, const juce::String& expression)
{
    component.getProperties().set (boundsExpressionKey, expression);
    juce::RelativeRectangle (expression).applyToComponent (component);
}

juce::String getBoundsExpression (const juce::Component& component)
{
    // A missing property reads as a void var, whose text is empty.
    return component.getProperties()[boundsExpressionKey].toString();
}
