#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where a call-out box goes: for each candidate side of the target a line of possible box centres is
// clamped into the area the centre may lie in (the available area less half the box on each side), the
// point of it nearest the target's centre is taken, and the side whose point lies nearest its arrow tip
// wins (a side whose unclamped line misses that area pays 1000). Earlier candidates win ties.
namespace CallOutPlacement
{
    enum class Side { below, right, left, above };

    struct Candidate
    {
        Side side;
        juce::Point<float> tip;
        float distance;
        juce::Point<float> centre;
    };

    struct Result
    {
        juce::Point<float> tip;
        juce::Rectangle<int> bounds;
        std::vector<Candidate> candidates;  // in the order tried
    };

    /** Tries the sides in order for a box of boxSize with the given border and arrow size. */
    Result place (const std::vector<Side>& sides, juce::Rectangle<int> target, juce::Rectangle<int> available,
                  juce::Point<int> boxSize, int borderSize, float arrowSize);

    /** The framework's four sides (option 0), or only below and above (option 1). */
    std::vector<Side> sidesForOption (int placementOption);
}
