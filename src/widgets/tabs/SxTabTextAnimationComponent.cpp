/*
 * Shows a short text in a small picture laid over the main component, holds it for a moment, fades
 * it out and then destroys itself. The text has to be set before the bubble is placed, because
 * placing measures the label. Once shown, two one-shot timers take over: 101 starts the fade-out
 * and 103 ends in delete this, so a bubble must be created with new, and plain pointers to it go
 * stale.
 */
#include "widgets/tabs/SxTabTextAnimationComponent.h"

#include "core/services/AppServices.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"
#include "widgets/simple/SxLabel.h"

SxTabTextAnimationComponent::SxTabTextAnimationComponent() : SxComponent (juce::String())
{
    auto* image = new SxImageComponent (juce::String());
    image->setImage (KitArtwork::load ("tab_bubble_png"), juce::RectanglePlacement::stretchToFit);
    image->setSize (150, 20);
    image->setAlpha (0.0f);
    image->setInterceptsMouseClicks (false, false);
    bubbleImage = image;
    if (auto* main = AppServices::get().getMainComponent())
        main->addAndMakeVisible (image);

    label = new SxLabel ("SxTabControllerMessageLabel", juce::String());
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setSize (190, 40);
    image->addAndMakeVisible (label);
    label->setCentrePosition (image->getLocalBounds().getCentre());
}

SxTabTextAnimationComponent::~SxTabTextAnimationComponent()
{
    stopTimer (101);
    stopTimer (103);
    fader.cancelAllAnimations (false);
    // The picture goes with the bubble (also when the main component never took it).
    if (auto* image = bubbleImage.getComponent())
    {
        if (auto* parent = image->getParentComponent())
            parent->removeChildComponent (image);
        // A JUCE component detaches its children on destruction without deleting them, so the
        // label, made with new, has to be deleted before its picture.
        image->deleteAllChildren();
        delete image;
    }
}

SxImageComponent* SxTabTextAnimationComponent::getBubbleImage() const noexcept
{
    return bubbleImage.getComponent();
}

void SxTabTextAnimationComponent::timerCallback (int timerId)
{
    stopTimer (timerId);
    if (timerId == 101)
    {
        hideBubble (300);
    }
    else if (timerId == 103)
    {
        fadingOut = 0;
        delete this;
    }
}

void SxTabTextAnimationComponent::setText (const juce::String& text)
{
    label->setText (text, juce::dontSendNotification);
}

void SxTabTextAnimationComponent::showBubble (int fadeMs)
{
    fader.cancelAllAnimations (false);
    stopTimer (100);
    stopTimer (101);
    stopTimer (103);
    fadingOut = 0;
    if (auto* image = bubbleImage.getComponent())
        fader.fadeIn (image, fadeMs, true);
    startTimer (101, fadeMs + holdTime);
}

void SxTabTextAnimationComponent::hideBubble (int fadeMs)
{
    fadingOut = 1;
    if (auto* image = bubbleImage.getComponent())
        fader.fadeOut (image, fadeMs);
    // The extra 50 ms let the fade finish before the picture goes: the hide started by timer 101
    // fades for 300 ms and deletes at 350.
    startTimer (103, fadeMs + 50);
}

void SxTabTextAnimationComponent::positionAbove (juce::Component* tab, int yOffset)
{
    auto* image = bubbleImage.getComponent();
    auto* main = AppServices::get().getMainComponent();
    if (tab == nullptr || image == nullptr)
        return;

    const int w = label->getTextWidth() + 30;
    auto area = main != nullptr ? main->getLocalArea (tab, tab->getLocalBounds()) : tab->getBounds();
    const int mainWidth = main != nullptr ? main->getWidth() : area.getRight();
    int left = area.getX() + area.getWidth() / 2 - w / 2;
    // Any overhang on the right is taken off first, then left is held at 0 or more. In a main
    // component 300 wide, a bubble 80 wide for a tab at x 270 and 30 wide starts at 245, overhangs
    // by 25 and moves to 220.
    left = juce::jmax (left + juce::jmin (mainWidth - (left + w), 0), 0);
    const int top = yOffset + area.getY() - image->getHeight() - 4;
    image->setBounds (left, top, w, image->getHeight());
    label->setCentrePosition (image->getLocalBounds().getCentre());
}
