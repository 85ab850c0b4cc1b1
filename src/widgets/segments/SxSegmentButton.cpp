/*
 * Holds what the three segment kinds share: creation by position, selection, the label and
 * painting. A control obtains its buttons from forSegment and changes the selection through
 * moveSelection, which flips the selected flags; paintSlices later reads that flag together with
 * the pressed state to pick the pictures. A subclass supplies just its end slices and opacity.
 */
#include "widgets/segments/SxSegmentButton.h"

#include "widgets/core/KitArtwork.h"
#include "widgets/segments/SxSegmentCenterButton.h"
#include "widgets/segments/SxSegmentLeftButton.h"
#include "widgets/segments/SxSegmentRightButton.h"

namespace
{
    constexpr int capWidth = 6;
    constexpr int tallSetFrom = 27; // from this height the 54-pixel pictures, below it the 44-pixel ones

    // slice is a Slice value cast to int, so each row must keep that enum's order; true, true and
    // divider (2) give segment54_selected_divider_png.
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
    // Frees the label made by addCentredLabel.
    deleteAllChildren();
}

SxSegmentButton* SxSegmentButton::forSegment (int index, int count)
{
    const auto name = juce::String (index);
    // Tested first, so a single segment becomes the left kind.
    if (index == 0)
        return new SxSegmentLeftButton (name);
    if (index == count - 1)
        return new SxSegmentRightButton (name);
    return new SxSegmentCenterButton (name);
}

void SxSegmentButton::moveSelection (SxSegmentButton*& selectedSegment, SxSegmentButton* target)
{
    // Without this return, reselecting the same button would set its flag and then clear it again
    // below. Past this point target must not be null.
    if (target == selectedSegment)
        return;
    target->selected = true;
    target->repaint();
    if (selectedSegment != nullptr)
    {
        selectedSegment->selected = false;
        selectedSegment->repaint();
    }
    selectedSegment = target;
}

void SxSegmentButton::addCentredLabel (const juce::String& text, int width, float fontHeight)
{
    auto* label = new juce::Label ("SxSegmentButtonsLabel", text);
    label->setFont (juce::Font (fontHeight, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (width - 5, 23);
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    // Needs the parent set by addAndMakeVisible, as the centre is a fraction of the parent's size.
    label->setCentreRelative (0.5f, 0.5f);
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
    // At width 50 the middle covers x 6 to 44, 38 pixels; below 12 its width stops at 0 instead of
    // going negative.
    g.drawImage (middleImage, capWidth, 0, juce::jmax (0, w - 2 * capWidth), h, 0, 0, middleImage.getWidth(),
                 middleImage.getHeight());
    g.drawImage (leftImage, 0, 0, capWidth, h, 0, 0, leftImage.getWidth(), leftImage.getHeight());
    g.drawImage (rightImage, w - capWidth, 0, capWidth, h, 0, 0, rightImage.getWidth(), rightImage.getHeight());
}
