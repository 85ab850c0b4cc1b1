/*
 * Places and paints a call-out bubble beside its target. updatePosition gets the box and the arrow
 * tip from one placeFor call, stores both and only then refreshes the outline that paint fills and
 * strokes. placeFor is static and works from sizes and rectangles alone, so a position can be
 * worked out without a bubble.
 */
#include "online/SxWizardCallOutBox.h"

#include "widgets/callouts/CallOutPlacement.h"

SxWizardCallOutBox::SxWizardCallOutBox (juce::Component& content, juce::Rectangle<int> area, juce::Component* parent, bool belowOrAbove)
    : SxCallOutBox (content, area, parent, belowOrAbove ? 1 : 0), placeBelowOrAbove (belowOrAbove)
{
    setArrowSize (tipArrowSize);
}

juce::Rectangle<int> SxWizardCallOutBox::placeFor (juce::Point<int> contentSize, juce::Rectangle<int> target, juce::Rectangle<int> available,
                                                   bool belowOrAbove, juce::Point<float>* tip)
{
    using Side = CallOutPlacement::Side;
    const auto sides = belowOrAbove ? std::vector<Side> { Side::below, Side::above } : std::vector<Side> { Side::right, Side::left };
    // The border is added on both sides, so content of 200 by 100 asks for a box of 240 by 140.
    const auto placed = CallOutPlacement::place (sides, target, available, contentSize + juce::Point<int> (borderSpace * 2, borderSpace * 2),
                                                 borderSpace, tipArrowSize);
    if (tip != nullptr)
        *tip = placed.tip;
    return placed.bounds;
}

void SxWizardCallOutBox::updatePosition (juce::Rectangle<int> newAreaToPointTo, juce::Rectangle<int> newAreaToFitIn)
{
    setAreas (newAreaToPointTo, newAreaToFitIn);
    juce::Point<float> tip;
    const auto bounds = placeFor ({ getContent().getWidth(), getContent().getHeight() }, newAreaToPointTo, newAreaToFitIn,
                                  placeBelowOrAbove, &tip);
    setArrowTip (tip);
    setBounds (bounds);
    refreshPath();
}

void SxWizardCallOutBox::paint (juce::Graphics& g)
{
    const auto& outline = getOutline();
    // The cast cuts the fraction off: an alpha of 0.5 gives 127.5 and so 127.
    g.setColour (juce::Colour (58, 70, 184).withAlpha ((juce::uint8) (backgroundAlpha * 255.0f)));
    g.fillPath (outline);
    g.setColour (juce::Colour (84, 197, 213));
    // The wider stroke has to come first: the 2-pixel white line then covers its middle and leaves
    // 1 pixel of turquoise on either side.
    g.strokePath (outline, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (juce::Colours::white);
    g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
