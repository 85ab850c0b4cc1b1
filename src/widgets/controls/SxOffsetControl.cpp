/*
 * Draws a ring with a puck on or inside it and lets the mouse set an angle and a distance.
 * puckPosition, the top-left corner of the drawn puck, is the shared state: update fills it from
 * the bound floats, the mouse handlers move it and writeBindings turns it back into floats. The
 * floats follow presses and drags, while the callback is told on release.
 */
#include "widgets/controls/SxOffsetControl.h"

#include "widgets/core/SxControlChangedCallback.h"

#include <cmath>

namespace
{
    constexpr float pi = 3.14159265358979f;
    constexpr int puckSide = 38;

    // The built-in puck: a soft grey disc (142, 144, 143) with a faint shadow, 38 x 38.
    juce::Image drawPuck()
    {
        juce::Image image (juce::Image::ARGB, puckSide, puckSide, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.fillEllipse (3.0f, 5.0f, 32.0f, 32.0f);
        const juce::Colour grey (142, 144, 143);
        g.setGradientFill (juce::ColourGradient (grey.brighter (0.35f), 12.0f, 8.0f, grey.darker (0.25f), 26.0f, 32.0f, false));
        g.fillEllipse (3.0f, 2.0f, 32.0f, 32.0f);
        g.setColour (grey.darker (0.5f));
        g.drawEllipse (3.5f, 2.5f, 31.0f, 31.0f, 1.0f);
        return image;
    }
}

//==============================================================================================
OffsetControlPopupDisplayComponent::OffsetControlPopupDisplayComponent (SxOffsetControl& o) : owner (o)
{
    setAlwaysOnTop (true);
}

void OffsetControlPopupDisplayComponent::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void OffsetControlPopupDisplayComponent::getContentSize (int& width, int& height)
{
    width = font.getStringWidth (text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void OffsetControlPopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, juce::Rectangle<int> (width, height), juce::Justification::centred, 1, 0.7f);
}

void OffsetControlPopupDisplayComponent::timerCallback()
{
    stopTimer();
    // This destroys the bubble whose timer is running, so nothing may follow the call.
    owner.deleteValueBubble();
}

//==============================================================================================
SxOffsetControl::SxOffsetControl() : SxComponent ({}), puckImage (drawPuck()) {}

SxOffsetControl::~SxOffsetControl() = default;

// The puck is drawn at half its pixel size times puckScale, hence a quarter for half its side: 38
// pixels at scale 1 give 9.5.
float SxOffsetControl::halfPuck() const noexcept { return (float) puckImage.getWidth() * puckScale / 4.0f; }

// The ring runs through the puck's centre and leaves room for half a puck outside it: a width of
// 54 with a half side of 9.5 gives 17.5.
float SxOffsetControl::ringRadius() const noexcept { return ((float) getWidth() - 2.0f * halfPuck()) / 2.0f; }

float SxOffsetControl::getPuckAngle() const noexcept
{
    const float k = halfPuck();
    // Screen y grows downward, so the angle grows clockwise from 0 at the right, within -pi to pi.
    return std::atan2 (puckPosition.y + k - (float) getHeight() / 2.0f, puckPosition.x + k - (float) getWidth() / 2.0f);
}

float SxOffsetControl::getPuckDistance() const noexcept
{
    const float k = halfPuck(), r = ringRadius();
    const float d = std::hypot (puckPosition.x + k - (float) getWidth() / 2.0f, puckPosition.y + k - (float) getHeight() / 2.0f);
    return r > 0.0f ? d / r : 0.0f;
}

int SxOffsetControl::bubbleDegrees (float angle) noexcept
{
    if (! std::isfinite (angle))
        return 0;
    // The added quarter turn makes straight up read 0: -pi/2 gives 0, 0 gives 90 and pi gives 270.
    int degrees = (int) ((angle + pi / 2.0f) / (2.0f * pi) * 360.0f + 0.5f);
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

void SxOffsetControl::update()
{
    const float a = angleBinding != nullptr && std::isfinite (*angleBinding) ? *angleBinding : 0.0f;
    const float d = distanceBinding != nullptr && std::isfinite (*distanceBinding) ? *distanceBinding : 0.0f;
    const float f = angleOnly ? 1.0f : d;
    const float k = halfPuck(), r = ringRadius();
    const juce::Point<float> centre ((float) (getWidth() / 2), (float) (getHeight() / 2));
    // In angle mode at 54 x 54 and scale 1, angle 0 puts the puck's corner at 27 + 17.5 - 9.5 = 35
    // across and 27 - 9.5 = 17.5 down.
    puckPosition = centre + juce::Point<float> (std::cos (a), std::sin (a)) * (r * f) - juce::Point<float> (k, k);
    if (angleOnly && valueBubble != nullptr)
        showBubbleText();
    repaint();
}

void SxOffsetControl::movePuckTo (juce::Point<float> p)
{
    const float k = halfPuck(), r = ringRadius();
    const juce::Point<float> centre ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    auto puckCentre = p;
    const auto offset = puckCentre - centre;
    const float distance = offset.getDistanceFromOrigin();
    // Angle mode moves every press onto the ring; otherwise just those beyond it move. With centre
    // 27 and radius 17.5, a press at x = 57 on the middle line lands at 44.5.
    if (angleOnly || distance > r)
    {
        // A press at the very centre gives no direction: the puck goes to angle 0.
        const auto unit = distance > 0.0f ? offset / distance : juce::Point<float> (1.0f, 0.0f);
        puckCentre = centre + unit * r;
    }
    puckPosition = puckCentre - juce::Point<float> (k, k);
    repaint();
}

void SxOffsetControl::writeBindings()
{
    if (angleBinding != nullptr)
        *angleBinding = getPuckAngle();
    if (distanceBinding != nullptr)
        *distanceBinding = angleOnly ? 1.0f : juce::jmin (1.0f, getPuckDistance());
}

void SxOffsetControl::showBubbleText()
{
    // The text goes first because setPosition sizes the bubble from its content. Callers must have
    // checked that a bubble exists.
    valueBubble->setText (juce::String (bubbleDegrees (getPuckAngle())));
    valueBubble->setPosition (this);
    valueBubble->repaint();
}

void SxOffsetControl::mouseDown (const juce::MouseEvent& e)
{
    movePuckTo (e.position);
    if (showsValueBubble)
    {
        deleteValueBubble();
        valueBubble = std::make_unique<OffsetControlPopupDisplayComponent> (*this);
        // The parent displays the bubble, but valueBubble still owns it.
        if (bubbleParent != nullptr)
            bubbleParent->addChildComponent (valueBubble.get(), -1);
        else
            valueBubble->addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
        valueBubble->setVisible (true);
    }
    writeBindings();
}

void SxOffsetControl::mouseDrag (const juce::MouseEvent& e)
{
    movePuckTo (e.position);
    writeBindings();
    if (angleOnly && valueBubble != nullptr)
        showBubbleText();
    repaint();
}

void SxOffsetControl::mouseUp (const juce::MouseEvent&)
{
    writeBindings();
    // The bound floats already hold the final values here, so the callback can read them.
    if (changeCallback != nullptr)
        changeCallback->controlChanged (this);
    deleteValueBubble();
    repaint();
}

void SxOffsetControl::deleteValueBubble()
{
    valueBubble.reset();
}

void SxOffsetControl::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    const float k = halfPuck();
    g.setColour (juce::Colour::fromFloatRGBA (0.7f, 0.7f, 0.7f, 1.0f));
    g.drawEllipse (k, k, (float) getWidth() - 2.0f * k, (float) getHeight() - 2.0f * k, 2.0f);
    const float side = (float) puckImage.getWidth() * puckScale / 2.0f;
    // The casts snap the picture to whole pixels; puckPosition keeps its fraction, so the angle
    // loses no precision.
    g.drawImage (puckImage, juce::Rectangle<float> ((float) (int) puckPosition.x, (float) (int) puckPosition.y, side, side));
}
