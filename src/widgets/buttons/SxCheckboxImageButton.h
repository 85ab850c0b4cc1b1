#pragma once

#include "widgets/buttons/SxImageButton.h"

/** The checkbox's image button: its picture is drawn at 65 % of the framework's placement, centred in
    it. A button wider than tall (the checkbox's whole row, so the caption is clickable too) keeps the
    fitted square at its left end, so the box sits before its caption rather than over it. */
class SxCheckboxImageButton : public SxImageButton
{
public:
    explicit SxCheckboxImageButton (const juce::String& name);

    juce::Rectangle<int> placeImage (int iw, int ih, int w, int h) const override;
};
