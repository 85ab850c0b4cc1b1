#include "widgets/lookandfeel/SxSliderLabelComp.h"

SxSliderLabelComp::SxSliderLabelComp() : juce::Label ({}, {}) {}

void SxSliderLabelComp::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
