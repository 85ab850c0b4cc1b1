#include "widgets/segments/SxSegmentButton.h"

#include "widgets/core/KitArtwork.h"

namespace
{
    constexpr int capWidth = 6;
    constexpr int tallSetFrom = 27; // from this height the 54-pixel pictures, below it the 44-pixel ones

    const char* sliceName (bool tall, bool filled, int slice)
    {
        static const char* const names[2][2][4] = {
            { { "segment44_normal_left_png", "segment44_normal_plain_png", "segment44_normal_divider_png", "segment44_normal_right_png" },
              { "segment44_selected_left_png", "segment44_selected_plain_png", "segment44_selected_divider_png", "segment44_selected_right_png" } },
            { { "segment54_normal_left_png", "segment54_normal_plain_png", "segment54_normal_divider_png", "segment54_normal_right_png" },
              { "segment54_selected_left_png", "segment54_selected_plain_png", "segment54_selected_divider_png", "segment54_selected_right_png" } },
        };
        return names[tall ? 1 : 0][filled ? 1 : 0][slice];
    }
}

SxSegmentButton::SxSegmentButton (const juce::String& name) : juce::Button (name)
{
    setButtonText (name);
}

SxSegmentButton::~SxSegmentButton()
{
    deleteAllChildren();
}

float SxSegmentButton::ownerOpacity() const
{
    return owner != nullptr && ! owner->isEnabled() ? 0.4f : 1.0f;
}

void SxSegmentButton::paintSlices (juce::Graphics& g, Slice left, Slice right, float opacity, bool isButtonDown)
{
    const bool tall = getHeight() >= tallSetFrom;
    const bool filled = isButtonDown || selected;
    const auto leftImage = KitArtwork::load (sliceName (tall, filled, (int) left));
    const auto middleImage = KitArtwork::load (sliceName (tall, filled, (int) Slice::plain));
    const auto rightImage = KitArtwork::load (sliceName (tall, filled, (int) right));

    g.setOpacity (opacity);
    const int w = getWidth(), h = getHeight();
    g.drawImage (middleImage, capWidth, 0, juce::jmax (0, w - 2 * capWidth), h, 0, 0, middleImage.getWidth(),
                 middleImage.getHeight());
    g.drawImage (leftImage, 0, 0, capWidth, h, 0, 0, leftImage.getWidth(), leftImage.getHeight());
    g.drawImage (rightImage, w - capWidth, 0, capWidth, h, 0, 0, rightImage.getWidth(), rightImage.getHeight());
}
