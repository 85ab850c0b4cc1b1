#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class SxRoundRectangleButton;

/** The pulse that draws the eye to the randomize button: a clear component behind the button whose
    50 ms timer runs 240 ticks (12 s), each tick blending the button's fill colours and caption toward
    the button's "randomizeHintFillColour" property (an integer colour), or only its caption toward red
    (255, 20, 20) without it. The button's own colours come back afterwards. */
class SxGlobalRandomizeHintGlow : public juce::Component,
                                  private juce::Timer
{
public:
    SxGlobalRandomizeHintGlow();
    ~SxGlobalRandomizeHintGlow() override;

    /** Undoes a running pulse, targets the button (a round-rectangle button; anything else pulses
        nothing), saves its colours, applies the first frame and starts the 50 ms ticks. */
    void start (juce::Button* button);
    /** Stops the ticks, restores the button and hides. */
    void stop();

    /** The blend of tick t: a triangle wave of period 50 ticks (0 to 1 to 0) times an envelope that
        rises over the first 20 ticks and falls over the last 40 of 240. */
    static float pulseAmount (int tick) noexcept;
    /** Applies the frame of the current tick to the target (nothing without one or without a caption). */
    void applyPulse();
    /** The caption white again, the saved fill colours back, the target forgotten. */
    void restoreButton();

    void paint (juce::Graphics&) override {}

    int getTick() const noexcept { return tick; }
    bool isPulsing() const noexcept { return isTimerRunning(); }
    /** Advances one tick as the timer does (tests call it directly). */
    void tickOnce();

    float cornerRadius = 8.0f;

    static constexpr int tickMs = 50;
    static constexpr int tickCount = 240;

private:
    void timerCallback() override { tickOnce(); }

    int tick = 0;
    uint32_t savedDownColour = 0, savedNormalColour = 0;
    juce::Component::SafePointer<SxRoundRectangleButton> target;

    JUCE_DECLARE_NON_COPYABLE (SxGlobalRandomizeHintGlow)
};
