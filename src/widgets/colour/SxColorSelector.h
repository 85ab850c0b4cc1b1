#pragma once

#include "framework-adaptations/SliderEditorListener.h"
#include "widgets/colour/ColourSelectorParts.h"
#include "widgets/colour/SxColorSelectorDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The kit's colour selector: a preview at the top, a saturation and brightness square beside a hue
    strip, and Red, Green, Blue (and Alpha) sliders with editable 40 x 20 value boxes, drawn
    with the kit's slider look.

    Change messages (asynchronous, as a change broadcaster sends them): dragging a slider changes the
    colour with no message and its release sends one; a typed value first tells the delegate that
    editing began, then sends exactly one; a pick in the square or the strip sends one per step;
    setCurrentColour sends one when asked to and the colour differs. */
class SxColorSelector : public juce::Component,
                        public juce::ChangeBroadcaster,
                        private SliderEditorListener
{
public:
    enum Flags
    {
        showAlphaChannel = 1 << 0,
        showColourAtTop = 1 << 1,
        showSliders = 1 << 2,
        showColourspace = 1 << 3
    };

    explicit SxColorSelector (int flags = showColourAtTop | showSliders | showColourspace, int edgeGap = 4,
                              int gapAroundColourSpaceComponent = 7);
    ~SxColorSelector() override;

    juce::Colour getCurrentColour() const noexcept { return colour; }
    /** Stores a different colour (alpha forced opaque without the alpha channel) and refreshes;
        a change message only when notification asks for it. */
    void setCurrentColour (juce::Colour newColour, juce::NotificationType notification = juce::sendNotification);

    /** Told when a value box starts editing; not owned, may be nullptr. */
    SxColorSelectorDelegate* delegate = nullptr;

    int getFlags() const noexcept { return flags; }
    /** Shows or hides the alpha channel (its slider, and alpha in the colour). */
    void setShowsAlpha (bool shouldShow);
    bool showsAlpha() const noexcept { return (flags & showAlphaChannel) != 0; }

    /** 0 red, 1 green, 2 blue, 3 alpha; nullptr without sliders. */
    juce::Slider* getChannelSlider (int index) const noexcept;
    ColourSelectorParts::ColourSquare* getColourSquare() const noexcept { return square.get(); }
    ColourSelectorParts::HueStrip* getHueStrip() const noexcept { return hueStrip.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void sliderEditorShown (juce::Slider*) override;
    void pickHsv (float hue, float saturation, float brightness);
    void refresh (juce::NotificationType notification);

    int flags;
    const int edgeGap;
    const int gapAroundColourSpace;
    juce::Colour colour { juce::Colours::white };
    float h = 0.0f, s = 0.0f, v = 1.0f;

    std::unique_ptr<ColourSelectorParts::Preview> preview;
    std::unique_ptr<ColourSelectorParts::ColourSquare> square;
    std::unique_ptr<ColourSelectorParts::HueStrip> hueStrip;
    juce::OwnedArray<juce::Slider> sliders;

    JUCE_DECLARE_NON_COPYABLE (SxColorSelector)
};
