/*
 * Ignores hover; paintSlices picks the pressed or selected pictures.
 */
#include "widgets/segments/SxSegmentLeftButton.h"

void SxSegmentLeftButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    paintSlices (g, Slice::roundLeft, Slice::divider, ownerOpacity(), isButtonDown);
}
