/*
 * Switches an image button between two picture sets; the pictures are scaled to the button, so its
 * size stays as its creator set it.
 */
#include "widgets/tabs/SxTabSegmentButton.h"

SxTabSegmentButton::SxTabSegmentButton (const juce::String& name) : juce::ImageButton (name) {}

void SxTabSegmentButton::showNormalLook()
{
    setImages (false, true, true, normalImage, 1.0f, {}, normalImage, 1.0f, {}, pressedImage, 1.0f, {});
}

void SxTabSegmentButton::showSelectedLook()
{
    setImages (false, true, true, selectedImage, 1.0f, {}, selectedImage, 1.0f, {}, selectedImage, 1.0f, {});
}
