/*
 * Tests selected before asking ownerOpacity, so only an unselected right end dims.
 */
#include "widgets/segments/SxSegmentRightButton.h"

void SxSegmentRightButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    paintSlices (g, Slice::plain, Slice::roundRight, selected ? 1.0f : ownerOpacity(), isButtonDown);
}
