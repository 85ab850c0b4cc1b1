/*
 * Paints a colour swatch whose fill depends on the mouse state. paintButton asks stateFill for the
 * colour, stops if there is none, and otherwise fills the button and, in style 1, draws the frame
 * on top.
 */
#include "widgets/buttons/SxColorButton.h"

namespace
{
    // Results stay within 0 to 255, so the later narrowing cannot wrap: 89 becomes 179 and 180
    // becomes 90.
    int pressedChannel (int c)
    {
        if (c < 90)
            return c + 90;
        if (c < 180)
            return c;
        return c - 90;
    }

    int hoverChannel (int c)
    {
        if (c <= 40)
            return c + 90;
        if (c <= 129)
            return c + 50;
        return c - 40;
    }
}

SxColorButton::SxColorButton (const juce::String& name, juce::Colour fill, juce::Colour frame, int buttonStyle)
    : juce::Button (name), fillColour (fill), frameColour (frame), style (buttonStyle)
{
    repaint();
}

void SxColorButton::update() {}

std::optional<juce::Colour> SxColorButton::stateFill (juce::Colour fill, juce::Colour frame, bool over, bool down)
{
    if (! over && ! down)
        return fill;
    if (frame.getAlpha() == 0)
        return std::nullopt;
    // Pressed wins over hover when both are set.
    auto rule = down ? pressedChannel : hoverChannel;
    // A fully transparent fill gets a little opacity, or its hover and pressed colours would not
    // show.
    const auto alpha = fill.getAlpha() == 0 ? (juce::uint8) 40 : fill.getAlpha();
    return juce::Colour ((juce::uint8) rule (fill.getRed()), (juce::uint8) rule (fill.getGreen()),
                         (juce::uint8) rule (fill.getBlue()), alpha);
}

void SxColorButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto fill = stateFill (fillColour, frameColour, over, down);
    if (! fill.has_value())
        return;
    g.fillAll (*fill);
    if (style != 1)
        return;
    const int w = getWidth(), h = getHeight();
    // At rest the frame colour only selects the frame: none if transparent, a single line if
    // opaque black, otherwise the double frame below, which hover and press use too.
    if (! over && ! down)
    {
        if (frameColour.getAlpha() == 0)
            return;
        if (frameColour == juce::Colours::black)
        {
            g.setColour (juce::Colours::black);
            g.drawRect (0, 0, w, h, 1);
            return;
        }
    }
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, w - 2, h - 2, 1);
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, w, h, 1);
}
