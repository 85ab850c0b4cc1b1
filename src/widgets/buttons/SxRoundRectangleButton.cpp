/*
 * Draws a flat rounded button from packed colours and lays a label over it for the caption. The
 * constructor fixes the caption and creates the label; paintButton reads the colour and radius
 * fields afresh each time, so other code can restyle the button by changing them.
 */
#include "widgets/buttons/SxRoundRectangleButton.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/PackedColor.h"

SxRoundRectangleButton::SxRoundRectangleButton (const juce::String& name, const juce::String& caption,
                                                const juce::String& tooltip, int radius, uint32_t outline,
                                                uint32_t pressedOutline, uint32_t fill, uint32_t pressedFill)
    : juce::Button (name),
      text (caption),
      cornerRadius (radius),
      outlineColour (outline),
      pressedOutlineColour (pressedOutline),
      fillColour (fill),
      pressedFillColour (pressedFill)
{
    setComponentID (name);
    setName (name);
    setTooltip (tooltip);
    // Without a caption no label is made, so code that uses the label must check it for nullptr
    // first.
    if (text.isNotEmpty())
    {
        label = new juce::Label (name + "label", text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);
        setBoundsExpression (*label, "0, 0, left + parent.width, top + parent.height");
        // The label covers the whole button and would otherwise take its clicks.
        label->setInterceptsMouseClicks (false, false);
    }
}

SxRoundRectangleButton::~SxRoundRectangleButton()
{
    deleteAllChildren();
}

void SxRoundRectangleButton::update() {}

void SxRoundRectangleButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    g.setOpacity (1.0f);
    const auto area = getLocalBounds().toFloat();
    const auto radius = (float) cornerRadius;
    // Assigning a new colour to the public fields does not redraw the button; the caller has to
    // call repaint.
    g.setColour (colourFromPacked (isButtonDown ? pressedFillColour : fillColour));
    g.fillRoundedRectangle (area, radius);
    // The outline goes on after the fill, which would otherwise cover its inner half.
    g.setColour (colourFromPacked (isButtonDown ? pressedOutlineColour : outlineColour));
    g.drawRoundedRectangle (area, radius, isButtonDown ? 1.5f : 1.0f);
}
