/*
 * Adds a count badge to a main-menu button. The constructor builds the badge and its number label
 * hidden, matching the initial count of 0, and setCount is what shows or hides them.
 */
#include "widgets/buttons/SxNotifyButton.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/KitArtwork.h"

SxNotifyButton::SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxMainMenuButton (name, icon, tooltip)
{
    badge = new juce::ImageComponent (juce::String());
    addAndMakeVisible (badge);
    badge->setImage (KitArtwork::load ("notify_badge_png"), juce::RectanglePlacement::stretchToFit);
    // The four parts are left, top, right and bottom: in a 51 x 30 button the badge spans 35 to 51
    // across and 14 to 30 down.
    setBoundsExpression (*badge, "parent.width - 16, parent.height - 16, left + 16, top + 16");
    badge->setInterceptsMouseClicks (false, false);
    badge->setVisible (false);

    numberLabel = new juce::Label ("numberLabel", "0");
    numberLabel->setFont (juce::Font (13.0f));
    numberLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    badge->addAndMakeVisible (numberLabel);
    setBoundsExpression (*numberLabel, "0,0,left+parent.width, top+parent.height");
    numberLabel->setMinimumHorizontalScale (0.65f);
    numberLabel->setInterceptsMouseClicks (false, false);
    numberLabel->setJustificationType (juce::Justification::centred);
    numberLabel->setVisible (false);
}

// Runs before the main-menu destructor deletes the badge, so the label goes while its parent still
// exists.
SxNotifyButton::~SxNotifyButton()
{
    // The label is the badge's child, which the button's own clean-up would not reach.
    delete numberLabel;
}

void SxNotifyButton::setCount (int newCount)
{
    // A count of 12 shows as 9, and -3 counts as 0.
    count = juce::jlimit (0, 9, newCount);
    numberLabel->setText (juce::String (count), juce::dontSendNotification);
    badge->setVisible (count != 0);
    // The label was hidden on its own in the constructor, so showing the badge alone would leave
    // it without a number.
    numberLabel->setVisible (count != 0);
    repaint();
}
