/*
 * Draws a pill-shaped button from three pictures side by side, under an optional caption label.
 * loadImages prepares an outlined and a filled set according to style and enablement, and
 * paintButton picks one of them by the pressed and selected states. The label is built once in the
 * constructor, so changing text later does not change the caption.
 */
#include "widgets/buttons/SxThreeImageButton.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/KitArtwork.h"

namespace
{
    constexpr int capWidth = 6; // half the caps' 12 pixels
}

SxThreeImageButton::SxThreeImageButton (const juce::String& name, const juce::String& caption, int buttonStyle)
    : juce::Button (name), style ((juce::uint8) buttonStyle), text (caption)
{
    loadImages();
    if (text.isNotEmpty())
    {
        label = new juce::Label (name + "label", text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        addAndMakeVisible (label);
        setBoundsExpression (*label, "0, 0, left + parent.width, top + parent.height");
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
    }
    repaint();
}

SxThreeImageButton::~SxThreeImageButton()
{
    deleteAllChildren();
}

void SxThreeImageButton::loadImages()
{
    outline = { KitArtwork::load ("button_outline_left_png"), KitArtwork::load ("button_outline_centre_png"),
                KitArtwork::load ("button_outline_right_png") };
    filled = { KitArtwork::load ("button_filled_left_png"), KitArtwork::load ("button_filled_centre_png"),
               KitArtwork::load ("button_filled_right_png") };
    // An enabled filled button uses the filled set in both places, so paintButton needs no check
    // of the style. Since this overwrites the outline pictures, they must be loaded again when the
    // button is disabled.
    if (style == 1 && isEnabled())
        outline = filled;
}

void SxThreeImageButton::enablementChanged()
{
    juce::Button::enablementChanged();
    loadImages();
    repaint();
}

void SxThreeImageButton::update() {}

std::array<juce::Rectangle<int>, 3> SxThreeImageButton::pieceBounds (int width, int height)
{
    // A 100 x 27 button gives a left cap at 0, a centre from 6 that is 88 wide, and a right cap at
    // 94. The width should be at least 12, or the centre's width turns negative.
    return { juce::Rectangle<int> (0, 0, capWidth, height), juce::Rectangle<int> (capWidth, 0, width - 2 * capWidth, height),
             juce::Rectangle<int> (width - capWidth, 0, capWidth, height) };
}

void SxThreeImageButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    // Strength is 0.9 at rest and while pressed, and 1.0 when hovered or selected.
    const float opacity = selected ? 1.0f : (down || ! over ? 0.9f : 1.0f);
    const auto& set = (down || selected) ? filled : outline;
    g.setOpacity (opacity);
    const auto pieces = pieceBounds (getWidth(), getHeight());
    for (size_t i = 0; i < pieces.size(); ++i)
        g.drawImage (set[i], pieces[i].toFloat(), juce::RectanglePlacement::stretchToFit);
}
