#pragma once

#include "widgets/segments/SxSegmentButton.h"

/** An inner segment: plain on the left, a divider on its right. */
class SxSegmentCenterButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};
