#pragma once

#include "widgets/callouts/SxCallOutBox.h"

/** A tip bubble: the kit's call-out in blue with a turquoise and white rim, placed below or above its
    target (placeBelowOrAbove) or to its right or left. */
class SxWizardCallOutBox : public SxCallOutBox
{
public:
    SxWizardCallOutBox (juce::Component& content, juce::Rectangle<int> areaToPointTo, juce::Component* parent,
                        bool placeBelowOrAbove);

    void updatePosition (juce::Rectangle<int> newAreaToPointTo, juce::Rectangle<int> newAreaToFitIn) override;
    void paint (juce::Graphics& g) override;

    /** The box for a content size around the target: below, then above (or right, then left). */
    static juce::Rectangle<int> placeFor (juce::Point<int> contentSize, juce::Rectangle<int> target, juce::Rectangle<int> available,
                                          bool placeBelowOrAbove, juce::Point<float>* tip = nullptr);

    static constexpr int borderSpace = 20;
    static constexpr float tipArrowSize = 16.0f;

private:
    bool placeBelowOrAbove;
};
