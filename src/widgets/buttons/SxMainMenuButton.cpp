/*
 * Builds a top-bar button from a plate, drawn as the image button's own image, and an icon child
 * on top of it. Mouse events go to the image button first; in press-and-hold mode the press, the
 * release and a later exit are then also reported through AppServices, with the pressed flag
 * carrying the state from mouseDown to mouseExit.
 */
#include "widgets/buttons/SxMainMenuButton.h"

#include "core/services/AppServices.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"

SxMainMenuButton::SxMainMenuButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxImageButton ({})
{
    const auto hover = KitArtwork::load ("mainmenu_hover_png");
    const auto pressedImage = KitArtwork::load ("mainmenu_pressed_png");
    setSize (hover.getWidth() / 2, hover.getHeight() / 2);
    setName (name);
    // The normal state uses the hover plate at opacity 0, so only the icon shows at rest.
    setImages (false, true, true, hover, 0.0f, juce::Colours::transparentBlack, hover, 1.0f,
               juce::Colours::transparentBlack, pressedImage, 1.0f, juce::Colours::transparentBlack, 0.0f);
    setTooltip (tooltip);

    iconComponent = new SxImageComponent ({});
    addAndMakeVisible (iconComponent);
    iconComponent->setImage (icon);
    // The size must be set before the centre position, which is worked out from it.
    iconComponent->setSize (icon.getWidth() / 2, icon.getHeight() / 2);
    iconComponent->setCentrePosition (getWidth() / 2, getHeight() / 2);
    // Clicks on the icon must reach the button behind it.
    iconComponent->setInterceptsMouseClicks (false, false);
}

SxMainMenuButton::~SxMainMenuButton()
{
    deleteAllChildren();
}

bool SxMainMenuButton::enabledWithParents() const
{
    return isEnabled(); // the framework's isEnabled already asks every parent
}

void SxMainMenuButton::tellMainComponent()
{
    // The call carries only the button, not whether it was a press, a release or an exit.
    AppServices::get().mainComponentButtonClicked (this);
}

void SxMainMenuButton::mouseMove (const juce::MouseEvent& e) { SxImageButton::mouseMove (e); }
void SxMainMenuButton::mouseEnter (const juce::MouseEvent& e) { SxImageButton::mouseEnter (e); }
void SxMainMenuButton::mouseDrag (const juce::MouseEvent& e) { SxImageButton::mouseDrag (e); }

void SxMainMenuButton::mouseDown (const juce::MouseEvent& e)
{
    SxImageButton::mouseDown (e);
    if (pressAndHold && enabledWithParents())
    {
        pressed = true;
        tellMainComponent();
    }
}

void SxMainMenuButton::mouseUp (const juce::MouseEvent& e)
{
    // The framework's own click goes out first, then the release is reported. pressed stays true,
    // so that the next mouseExit can still report.
    SxImageButton::mouseUp (e);
    if (pressAndHold && enabledWithParents())
        tellMainComponent();
}

void SxMainMenuButton::mouseExit (const juce::MouseEvent& e)
{
    SxImageButton::mouseExit (e);
    if (pressAndHold && pressed && enabledWithParents())
    {
        // Cleared before the call, so the listener already reads false and a second exit stays
        // silent.
        pressed = false;
        tellMainComponent();
    }
}
