/*
 * Builds a fixed stack of backdrop, label and spinner, then passes calls on to the label and the
 * spinner. The box takes its size from the background picture before any child is placed, because
 * the children are laid out against it. They are added back to front, so the backdrop must stay
 * first.
 */
#include "widgets/activity/SxActivityContainer.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"

SxActivityContainer::SxActivityContainer() : SxComponent ({})
{
    const auto background = KitArtwork::load ("activity_background_png");
    setSize (background.getWidth() / 2, background.getHeight() / 2);

    auto* backdrop = new SxImageComponent ({});
    backdrop->setImage (background, juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (backdrop);
    setBoundsExpression (*backdrop, "0, 0, left + parent.width, top + parent.height");

    titleLabel = new juce::Label ("SxActivityContainerTitleLabel", {});
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    titleLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    titleLabel->setSize (300, 23);
    // Works from the parent's size, so the label must already be added and sized. In a 236 x 169
    // box its centre falls near (118, 135).
    titleLabel->setCentreRelative (0.5f, 0.8f);

    indicator = new ActivityIndicator();
    indicator->setBounds (65, 15, 100, 100);
    addAndMakeVisible (indicator);
}

SxActivityContainer::~SxActivityContainer()
{
    // Frees the backdrop, label and indicator, which were made with new and have no other owner
    // here.
    deleteAllChildren();
}

void SxActivityContainer::startSpinner()
{
    indicator->start();
}

void SxActivityContainer::stopSpinner()
{
    indicator->stop();
}

void SxActivityContainer::setFinished (bool isFinished)
{
    indicator->setFinished (isFinished);
}

void SxActivityContainer::setTitle (const juce::String& text)
{
    titleLabel->setText (text, juce::sendNotification);
}
