#pragma once

#include "widgets/lookandfeel/SxMainWindowLookAndFeel.h"

/** The tip bubbles' text: the label's text wrapped inside its horizontal border, first baseline at the
    font's ascent, in a 1-pixel frame of the outline colour. */
class SxPopupWizardControllerLookAndFeel : public SxMainWindowLookAndFeel
{
public:
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
};
