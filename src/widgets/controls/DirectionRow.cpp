/*
 * Assembles a caption and an angle-mode pad into one row and returns plain pointers to the row and
 * the pad. The pad reads and writes the caller's two floats directly, so they must outlive it.
 */
#include "widgets/controls/DirectionRow.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/controls/SxOffsetControl.h"
#include "widgets/simple/SxLabel.h"

DirectionRow DirectionRow::make (const char* rowName, const juce::String& caption, float& angle, float& distance,
                                 SxControlChangedCallback& callback, const juce::String& tooltip)
{
    DirectionRow made;
    made.row = new SxComponent (rowName);
    setBoundsExpression (*made.row, "0, 0, left + parent.width, top + 54");
    auto* label = new SxLabel ("directionLabel", caption);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    made.row->addAndMakeVisible (label);
    label->setBounds (0, 15, 100, 23);

    auto* pad = new SxOffsetControl();
    pad->setName ("directionSlider");
    pad->setComponentID ("directionSlider");
    pad->angleOnly = true;
    pad->changeCallback = &callback;
    pad->setAnglePointer (&angle);
    pad->setDistancePointer (&distance);
    made.row->addAndMakeVisible (pad);
    setBoundsExpression (*pad, "100, 0, left + 54, top + 54");
    pad->showsValueBubble = true;
    // As a child of the main component the bubble is not clipped to the 54-pixel pad.
    pad->bubbleParent = AppServices::get().getMainComponent();
    // Comes after the bindings and bounds because the puck's place is worked out from the bound
    // angle and the pad's size.
    pad->update();
    pad->setTooltip (tooltip);
    made.pad = pad;
    return made;
}
