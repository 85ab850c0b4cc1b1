/*
 * Adds a caption to the brush-size slider: the constructor fixes the row's height by layout mode,
 * and setLabelPlacement arranges the caption and the inner slider.
 */
#include "widgets/brushes/SxBrushSizeLabelSlider.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/simple/KitCaption.h"
#include "widgets/simple/SxLabel.h"

SxBrushSizeLabelSlider::SxBrushSizeLabelSlider (const juce::String& name, const juce::String& labelText, int mode)
    : SxBrushSizeSlider (name), label (new SxLabel ("SxLabelSliderLabel", labelText)), layoutMode (mode)
{
    setBoundsExpression (*this, layoutMode == 1 ? "0, 0, left + parent.width, top + 34"
                                                : "0, 0, left + parent.width, top + 44");
    // Styling comes before the placement, which measures the caption's text in mode 1.
    styleKitCaption (*label, 23);
    addAndMakeVisible (label);
    setLabelPlacement (mode);
}

void SxBrushSizeLabelSlider::setLabelPlacement (int mode)
{
    layoutMode = mode;
    label->setTopLeftPosition (0, 5 * mode);
    if (mode == 1)
        setBoundsExpression (*slider, juce::String (label->getTextWidth()) + ", 2, left + parent.width - left, top + 34");
    else
        setBoundsExpression (*slider, "5, 10, left + parent.width - 5, top + 34");
}
