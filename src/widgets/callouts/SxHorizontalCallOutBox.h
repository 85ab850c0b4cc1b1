#pragma once

#include "widgets/callouts/SxCallOutBox.h"

/** A call-out that opens only to the right or to the left of its target, its arrow pointing sideways
    (the brush-size preview beside a slider). The right side wins unless the left is strictly nearer. */
class SxHorizontalCallOutBox : public SxCallOutBox
{
public:
    SxHorizontalCallOutBox (juce::Component& content, juce::Rectangle<int> areaToPointTo, juce::Component* parent);

    void updatePosition (juce::Rectangle<int> newAreaToPointTo, juce::Rectangle<int> newAreaToFitIn) override;
};
