#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The pieces of the kit's colour selector: the saturation and brightness square of the current hue,
// the hue strip and the preview.
namespace ColourSelectorParts
{
    /** Saturation grows to the right, brightness upwards; a press or drag picks both. */
    class ColourSquare : public juce::Component
    {
    public:
        std::function<void (float saturation, float brightness)> onPick;

        void setHsv (float hue, float saturation, float brightness);
        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void resized() override;

    private:
        juce::Image picture;
        float h = 0.0f, s = 0.0f, v = 0.0f;
    };

    /** Hue from top (0) to bottom (1); a press or drag picks it. */
    class HueStrip : public juce::Component
    {
    public:
        std::function<void (float hue)> onPick;

        void setHue (float hue);
        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;

    private:
        float h = 0.0f;
    };

    /** The current colour over a checkerboard (which shows through a translucent colour). */
    class Preview : public juce::Component
    {
    public:
        void setColour (juce::Colour c);
        void paint (juce::Graphics&) override;

    private:
        juce::Colour colour;
    };
}
