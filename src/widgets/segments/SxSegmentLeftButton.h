#pragma once

#include "widgets/segments/SxSegmentButton.h"

/** The first segment: a rounded left end and a divider on its right. */
class SxSegmentLeftButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};
