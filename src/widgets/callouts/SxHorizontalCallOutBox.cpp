/*
 * Lays out a call-out beside its target by offering the placement helper only the right and left
 * sides.
 */
#include "widgets/callouts/SxHorizontalCallOutBox.h"

#include "widgets/callouts/CallOutPlacement.h"

// While the base constructor runs, a virtual call reaches the base's updatePosition and not this
// override, so placement is repeated here.
SxHorizontalCallOutBox::SxHorizontalCallOutBox (juce::Component& c, juce::Rectangle<int> area, juce::Component* parent)
    : SxCallOutBox (c, area, parent, 0)
{
    // The base constructor placed the box with its own sides; place it sideways.
    updatePosition (area, getAvailableArea());
}

void SxHorizontalCallOutBox::updatePosition (juce::Rectangle<int> newAreaToPointTo, juce::Rectangle<int> newAreaToFitIn)
{
    setAreas (newAreaToPointTo, newAreaToFitIn);
    auto& c = getContent();
    const int border = getBorderSize();
    const juce::Point<int> size (c.getWidth() + border * 2, c.getHeight() + border * 2);
    const auto placed = CallOutPlacement::place ({ CallOutPlacement::Side::right, CallOutPlacement::Side::left },
                                                 newAreaToPointTo, newAreaToFitIn, size, border, getArrowSize());
    // withTipInReach may move the tip as well as the bounds, so the tip is set before it and the
    // outline is rebuilt last.
    setArrowTip (placed.tip);
    setBounds (withTipInReach (placed.bounds));
    refreshPath();
}
