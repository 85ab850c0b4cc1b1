#pragma once

#include "widgets/core/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The kit's pill text button: a left cap, a stretched centre and a right cap (12 x 54 pixel artwork,
    caps drawn 6 wide at the button's height), outlined (style 0) or filled (style 1), with a centred
    caption. A disabled filled button shows the outline. `selected` shows it filled at full strength. */
class SxThreeImageButton : public juce::Button,
                           public SxUpdateComponent
{
public:
    SxThreeImageButton (const juce::String& name, const juce::String& text, int style);
    ~SxThreeImageButton() override;

    /** The caption, or nullptr for an empty text. */
    juce::Label* getLabel() const noexcept { return label; }

    void update() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Reloads the pictures: the filled style shows the outline while disabled. */
    void enablementChanged() override;

    /** Left cap, centre and right cap of a W x H button. */
    static std::array<juce::Rectangle<int>, 3> pieceBounds (int width, int height);

    bool selected = false;
    juce::uint8 style;
    juce::String text;

private:
    void loadImages();

    std::array<juce::Image, 3> outline, filled;
    juce::Label* label = nullptr;
};
