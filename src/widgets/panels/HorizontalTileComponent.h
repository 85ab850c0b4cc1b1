#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** A three-slice strip: the left and right images drawn at half their pixel width, the centre image
    stretched between them, all at the component's full height. */
class HorizontalTileComponent : public juce::Component
{
public:
    HorizontalTileComponent (const juce::Image& left, const juce::Image& centre, const juce::Image& right);

    void paint (juce::Graphics&) override;

    /** Where the three pieces go in a W x H strip. */
    std::array<juce::Rectangle<int>, 3> pieceBounds (int width, int height) const;

private:
    juce::Image leftImage, centreImage, rightImage;
};
