/*
 * Builds the preview from three children stacked in the order they are added: the dark field, the
 * picture, then the name on top. The picture and the text are read once in the constructor, so
 * later changes to the label do not appear here.
 */
#include "panels/browser/PresetImageButtonHoverOverComponent.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/simple/ColorComponent.h"
#include "widgets/simple/SxImageComponent.h"

PresetImageButtonHoverOverComponent::PresetImageButtonHoverOverComponent (const juce::String& name, juce::ImageButton& button,
                                                                          const juce::Label* nameLabel)
    : juce::Component (name)
{
    setSize (side, side);
    setInterceptsMouseClicks (false, false);

    auto* field = new ColorComponent();
    field->colour = juce::Colour (52, 52, 52);
    field->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (field);
    setBoundsExpression (*field, "0, 0, left + parent.width, top + parent.height");

    auto* picture = new SxImageComponent ("hoverOverImage");
    picture->setImage (button.getNormalImage(), juce::RectanglePlacement::stretchToFit);
    picture->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (picture);
    // The last two terms are the right and bottom edges, so the picture is stretched to 300 x 278
    // below the top 22 pixels.
    setBoundsExpression (*picture, "0, 22, parent.width, parent.height");

    auto* label = new juce::Label ("presetHoverOverLabel", nameLabel != nullptr ? nameLabel->getText() : juce::String());
    label->setFont (juce::Font (17.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    // A scale of 1 keeps the letters at full width instead of squeezing a long name.
    label->setMinimumHorizontalScale (1.0f);
    label->setJustificationType (juce::Justification::centredTop);
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    // Centred: the left edge is 150 - 125 = 25 and the right edge 275.
    setBoundsExpression (*label, "(parent.width / 2) - (250 / 2), 3, left + 250, top + 45");
}

PresetImageButtonHoverOverComponent::~PresetImageButtonHoverOverComponent()
{
    // The children are made with new and no member holds them, so they are freed here.
    deleteAllChildren();
}
