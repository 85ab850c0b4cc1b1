#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small tab on a panel's top edge that widens the panel upwards or narrows it again: a faint
    rounded tab (shown only while hovered or pressed) with a chevron, pointing up when a click widens. */
class SxExpandTabButton : public juce::Button
{
public:
    explicit SxExpandTabButton (const juce::String& name);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** The chevron's direction and the matching tooltip; repaints. */
    void setPointsUp (bool up);
    bool getPointsUp() const noexcept { return pointsUp; }

private:
    bool pointsUp = true;

    JUCE_DECLARE_NON_COPYABLE (SxExpandTabButton)
};
