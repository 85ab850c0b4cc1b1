#include "tools/SxTool.h"

SxTool::SxTool() = default;

SxTool::~SxTool() = default;

void SxTool::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
}

void SxTool::updateCursor() {}

void SxTool::paintUnderImage (juce::Graphics&) {}

void SxTool::paintOverlay (juce::Graphics&, const SxBox&) {}

void SxTool::mouseDown (const juce::MouseEvent&) {}
void SxTool::mouseDrag (const juce::MouseEvent&) {}
void SxTool::mouseUp (const juce::MouseEvent&) {}
void SxTool::mouseMove (const juce::MouseEvent&) {}
void SxTool::mouseEnter (const juce::MouseEvent&) {}
void SxTool::mouseExit (const juce::MouseEvent&) {}

bool SxTool::keyPressed (const juce::KeyPress&)
{
    return false;
}

void SxTool::keyStateChanged (bool) {}
