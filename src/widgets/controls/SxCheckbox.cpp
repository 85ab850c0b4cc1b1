/*
 * Shows a two-state row whose state lives in the picture the button holds, not in a separate flag.
 * The constructor makes both pictures, setChecked puts one in the button's normal slot and
 * isChecked recognises it there. A click flips the pictures and then calls the owner.
 */
#include "widgets/controls/SxCheckbox.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxCheckboxImageButton.h"
#include "widgets/core/KitArtwork.h"

namespace
{
    const juce::Colour turquoise (81, 196, 212);
    constexpr float labelFontHeight = 11.0f;
}

juce::Image SxCheckbox::makeBoxImage (const juce::Image& source, bool checked)
{
    // A JUCE image handle shares its pixels, and converting an image that is already ARGB returns
    // the same one, so the copy keeps the source artwork unchanged.
    juce::Image image = source.convertedToFormat (juce::Image::ARGB).createCopy();
    if (checked)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = pixels.getPixelColour (x, y);
                const float brightness = (float) juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) / 255.0f;
                // A brightness up to 0.2 gives pure turquoise; 153 of 255 is 0.6, so t is 0.5 and
                // the pixel lands halfway to white.
                const float t = juce::jlimit (0.0f, 1.0f, (brightness - 0.2f) / 0.8f);
                pixels.setPixelColour (x, y, turquoise.interpolatedWith (juce::Colours::white, t).withAlpha (c.getAlpha()));
            }
        return image;
    }
    juce::Graphics g (image);
    g.setColour (turquoise);
    g.drawRoundedRectangle (juce::Rectangle<int> (1, 1, juce::jmax (image.getWidth() - 2, 0), juce::jmax (image.getHeight() - 2, 0))
                                .toFloat(),
                            2.0f, 2.0f);
    return image;
}

SxCheckbox::SxCheckbox (const juce::String& name, const juce::String& labelText, SxControlChangedCallback* owner)
    : SxComponent ({}), callback (owner)
{
    setName (name);
    setBounds (0, 0, 190, 31);
    offImage = makeBoxImage (KitArtwork::load ("checkbox_off_source_png"), false);
    onImage = makeBoxImage (KitArtwork::load ("checkbox_on_source_png"), true);

    imageButton = new SxCheckboxImageButton (name);
    addAndMakeVisible (imageButton);
    setBoundsExpression (*imageButton, "0,0, parent.width, parent.height");
    setChecked (false);
    imageButton->addListener (this);

    label = new juce::Label ("SxPanelComponentTitleLabel", labelText);
    label->setColour (juce::Label::textColourId, juce::Colour (240, 240, 240));
    addAndMakeVisible (label);
    label->setFont (juce::Font (labelFontHeight));
    label->setSize (getWidth(), 23);
    // The cast comes first, so this is 11 / 2 = 5; in a row 31 high the label's top is then 14.5 -
    // 13 = 1.5.
    const int h = (int) labelFontHeight / 2;
    setBoundsExpression (*label, "parent.height * 0.65 + 6, (parent.height/2-1) - (parent.height - " + juce::String (h)
                                     + ")/2 , parent.width, parent.height");
    label->setJustificationType (juce::Justification::left);
    // With the label ignoring clicks and the button in front, the whole row toggles.
    label->setInterceptsMouseClicks (false, false);

    imageButton->toFront (true);
}

SxCheckbox::~SxCheckbox()
{
    deleteAllChildren();
}

bool SxCheckbox::isChecked() const
{
    // Image equality means the same shared pixel data, not equal contents, so onImage must stay
    // the very image given to setImages.
    return imageButton->getNormalImage() == onImage;
}

void SxCheckbox::setChecked (bool checked)
{
    const auto& shown = checked ? onImage : offImage;
    const auto& other = checked ? offImage : onImage;
    imageButton->setImages (false, true, true, shown, 1.0f, juce::Colours::transparentBlack, shown, 1.0f,
                            juce::Colours::transparentBlack, other, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

void SxCheckbox::buttonClicked (juce::Button*)
{
    // Flips before calling, so the owner reads the new state from isChecked.
    setChecked (! isChecked());
    if (callback != nullptr)
        callback->controlChanged (this);
}
