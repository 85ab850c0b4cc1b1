/*
 * Splits its area into three side-by-side pieces and stretches one image over each.
 */
#include "widgets/panels/HorizontalTileComponent.h"

HorizontalTileComponent::HorizontalTileComponent (const juce::Image& left, const juce::Image& centre,
                                                  const juce::Image& right)
    : leftImage (left), centreImage (centre), rightImage (right)
{
}

std::array<juce::Rectangle<int>, 3> HorizontalTileComponent::pieceBounds (int width, int height) const
{
    // Integer halves: an image 21 pixels wide gives a slice of 10.
    const int lw = leftImage.getWidth() / 2;
    const int rw = rightImage.getWidth() / 2;
    // With end images 20 wide, a 100 x 27 strip splits into widths of 10, 80 and 10.
    return { juce::Rectangle<int> (0, 0, lw, height), juce::Rectangle<int> (lw, 0, width - lw - rw, height),
             juce::Rectangle<int> (width - rw, 0, rw, height) };
}

void HorizontalTileComponent::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    const auto pieces = pieceBounds (getWidth(), getHeight());
    // The order must match pieceBounds, as one index serves both.
    const juce::Image* images[] = { &leftImage, &centreImage, &rightImage };
    for (size_t i = 0; i < pieces.size(); ++i)
        g.drawImage (*images[i], pieces[i].toFloat(), juce::RectanglePlacement::stretchToFit);
}
