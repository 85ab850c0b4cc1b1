#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws every kit slider: a 2-pixel track, turquoise left of the thumb and light grey right of it
    (darker when disabled), the round knob picture at half size as the thumb (half opacity when
    disabled), and a small value box (SxSliderLabelComp). */
class SxSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxSliderLookAndFeel();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    static const juce::Colour trackColour, fillColour, disabledTrackColour, disabledFillColour;

private:
    /** The thumb radius less 2: the smallest of 7 and half the slider's height and width. */
    int sliderRadius (juce::Slider&);

    JUCE_DECLARE_NON_COPYABLE (SxSliderLookAndFeel)
};
