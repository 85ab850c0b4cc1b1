#pragma once

#include "widgets/lookandfeel/SxMainLookAndFeel.h"

/** The main look-and-feel with labels drawn at full strength even when disabled. */
class SxNoDisableButton : public SxMainLookAndFeel
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};
