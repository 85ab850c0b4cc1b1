/*
 * Hands its slice pair and the owner's opacity to paintSlices, ignoring hover.
 */
#include "widgets/segments/SxSegmentCenterButton.h"

void SxSegmentCenterButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    paintSlices (g, Slice::plain, Slice::divider, ownerOpacity(), isButtonDown);
}
