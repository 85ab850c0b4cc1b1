/*
 * Creates the child components of the in-window alerts and switches an alert between a layout
 * expression and an animation. An alert starts out of view through placeAboveWindow, slideIn
 * trades its expression for a motion, pinShown gives it an expression again and slideOut drops
 * that one for the way back. The parts are made with new and a parent does not own its children,
 * so whoever deletes the alert must delete them too.
 */
#include "widgets/alerts/AlertParts.h"

#include "framework-adaptations/BoundsExpression.h"
#include "core/services/AppServices.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/panels/SxDialogPanelComponent.h"
#include "widgets/simple/SxImageComponent.h"

namespace
{
    constexpr int slideMs = 300;
    constexpr int backOut = 10;
    constexpr int backIn = 9;

    void slideBy (juce::Component& alert, EaseComponentAnimator& animator, int dy, int easing)
    {
        // The target is measured from the present bounds, so a slide ends in the right place only
        // if the alert is at rest when it starts.
        alert.setPositioner (nullptr);
        animator.animateComponent (&alert, alert.getBounds().translated (0, dy), 1.0f, slideMs, false, easing, 0.5, 0.5);
    }
}

juce::Label* AlertParts::makeLabel (const juce::String& name, const juce::String& text, juce::Justification justification)
{
    auto* label = new juce::Label (name, text);
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (justification);
    return label;
}

void AlertParts::addApplicationIcon (juce::Component& alert, const juce::String& boundsExpression)
{
    auto* icon = new SxImageComponent ({});
    icon->setImage (KitArtwork::loadApplicationIcon(), juce::RectanglePlacement::stretchToFit);
    alert.addAndMakeVisible (icon);
    setBoundsExpression (*icon, boundsExpression);
}

SxImageButton* AlertParts::makeButton (const juce::String& name, const char* pictureName,
                                       const juce::String& captionName, const juce::String& caption,
                                       juce::Button::Listener* listener)
{
    const auto picture = KitArtwork::load (pictureName);
    const auto pressed = KitArtwork::load ("alert_button_pressed_png");
    auto* button = new SxImageButton (name);
    button->setImages (false, true, true, picture, 0.9f, juce::Colours::transparentBlack, picture, 1.0f,
                       juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack, 0.0f);
    // The artwork is twice the size of the button on screen: a picture 194 pixels wide gives a
    // button 97 wide.
    button->setSize (picture.getWidth() / 2, picture.getHeight() / 2);
    button->addListener (listener);

    auto* label = makeLabel (captionName, caption, juce::Justification::centred);
    label->setFont (juce::Font (12.0f));
    label->setSize (190, 23);
    label->setInterceptsMouseClicks (false, false);
    button->addAndMakeVisible (label);
    // The centre is a fraction of the button's own size, so the button must be sized and the label
    // added before this.
    label->setCentreRelative (0.5f, 0.45f);
    return button;
}

void AlertParts::placeAboveWindow (juce::Component& alert)
{
    if (auto* main = AppServices::get().getMainComponent())
        main->addAndMakeVisible (alert);
    alert.setSize (600, 200);
    // The top at -201 with a height of 200 puts the bottom edge at -1, just out of view. In a
    // parent 1000 wide the left edge is 500 - 300 = 200.
    setBoundsExpression (alert, "(parent.width / 2) - (width / 2), -201, left + 600, top + 200");

    // Added before the subclass adds its parts, so the icon, texts and buttons lie in front of the
    // background.
    auto* background = new SxDialogPanelComponent();
    alert.addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top + parent.height");
    background->buildPanel();
}

void AlertParts::slideIn (juce::Component& alert, EaseComponentAnimator& animator)
{
    // With a height of 200 this moves 176 down, from -201 to -25. That is the top pinShown sets,
    // so pinning causes no jump; the numbers must change together.
    slideBy (alert, animator, alert.getHeight() - 24, backOut);
}

void AlertParts::slideOut (juce::Component& alert, EaseComponentAnimator& animator)
{
    // From the pinned top of -25 this moves 247 up to -272, which leaves the bottom edge at -72,
    // well outside the parent.
    slideBy (alert, animator, -(alert.getHeight() + 47), backIn);
}

void AlertParts::pinShown (juce::Component& alert)
{
    setBoundsExpression (alert, "(parent.width / 2) - (width / 2), -25, left + 600, top + 200");
}
