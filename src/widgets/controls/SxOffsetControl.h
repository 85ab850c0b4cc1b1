#pragma once

#include "widgets/core/SxComponent.h"

class SxControlChangedCallback;
class SxOffsetControl;

/** The value bubble of an SxOffsetControl: its text (the angle in whole degrees) on one line in a bold
    15-point font, pointing at the control while the puck is held. */
class OffsetControlPopupDisplayComponent : public juce::BubbleComponent,
                                           private juce::Timer
{
public:
    explicit OffsetControlPopupDisplayComponent (SxOffsetControl& owner);

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** The text's width + 18 by 1.6 font heights. */
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

private:
    /** Deletes the owner's bubble; nothing starts this timer. */
    void timerCallback() override;

    SxOffsetControl& owner;
    juce::Font font { 15.0f, juce::Font::bold };
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (OffsetControlPopupDisplayComponent)
};

/** The kit's round direction pad: a puck dragged on or inside a ring. It binds two floats of its owner,
    an angle in radians (atan2 of the puck centre about the control centre: 0 points right, pi/2 down,
    -pi..pi) and a distance (0 at the centre, 1 on the ring), writes them at every press and drag, and
    tells its change callback once, on release. In angle mode the puck always sits on the ring. With the
    value bubble on, the bubble shows the angle in whole degrees (0 up, 90 right, 180 down, 270 left)
    while the puck is held.

    Geometry: the puck is drawn at half its picture's size (k = picture width x scale / 4 is half the
    drawn puck); the ring's radius is (width - 2k) / 2 about the centre. The owner binds the angle before
    the control is updated or touched, configures the flags, then calls update. */
class SxOffsetControl : public SxComponent,
                        public juce::SettableTooltipClient
{
public:
    SxOffsetControl();
    ~SxOffsetControl() override;

    void setAnglePointer (float* angle) noexcept { angleBinding = angle; }
    void setDistancePointer (float* distance) noexcept { distanceBinding = distance; }
    /** The angle of the current puck centre about the control centre, radians; the bindings untouched. */
    float getPuckAngle() const noexcept;
    /** The distance of the current puck centre from the control centre over the ring radius. */
    float getPuckDistance() const noexcept;

    /** Places the puck from the bound angle and distance (distance 1 in angle mode, 0 unbound). */
    void update() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    /** Nothing: the puck keeps its place until the next update or press. */
    void resized() override {}

    /** The bubble while the puck is held, else nullptr. */
    OffsetControlPopupDisplayComponent* getValueBubble() const noexcept { return valueBubble.get(); }
    void deleteValueBubble();
    /** Top-left corner of the drawn puck in the control. */
    juce::Point<float> getPuckPosition() const noexcept { return puckPosition; }
    /** The bubble's text for an angle: whole degrees clockwise from straight up, 0..359. */
    static int bubbleDegrees (float angle) noexcept;

    bool angleOnly = false;
    SxControlChangedCallback* changeCallback = nullptr;
    bool showsValueBubble = false;
    /** Receives the bubble as a child; nullptr puts the bubble on the desktop. Not owned. */
    juce::Component* bubbleParent = nullptr;

private:
    float halfPuck() const noexcept;
    float ringRadius() const noexcept;
    /** Puck centre on the pointer, onto the ring when beyond it (always in angle mode), then the bindings. */
    void movePuckTo (juce::Point<float> pointer);
    void writeBindings();
    void showBubbleText();

    juce::Point<float> puckPosition;
    juce::Image puckImage;
    float puckScale = 1.0f;
    float* distanceBinding = nullptr;
    float* angleBinding = nullptr;
    std::unique_ptr<OffsetControlPopupDisplayComponent> valueBubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxOffsetControl)
};
