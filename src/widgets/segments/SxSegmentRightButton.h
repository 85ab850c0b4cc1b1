#pragma once

#include "widgets/segments/SxSegmentButton.h"

/** The last segment: a rounded right end. A selected right segment stays opaque even when its
    owner is disabled. */
class SxSegmentRightButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};
