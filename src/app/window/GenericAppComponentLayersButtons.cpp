// The layered frame's button handling, the top bar's tooltips, the preferences panel and the about box.
#include "app/GenericAppComponentLayers.h"

#include "framework-adaptations/BoundsExpression.h"
#include "imaging/resources/EmbeddedResources.h"
#include "panels/crop/CropController.h"
#include "tools/SxTool.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/panels/SxPreferenceComponent.h"
#include "widgets/simple/SxImageComponent.h"
#include "widgets/simple/SxInputCloseComponent.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/simple/SxRoundedComponent.h"

namespace
{
    constexpr const char* aboutVersionText = "1.0.4";
    // The system's name after the application's in the about box.
    constexpr const char* aboutSystemName = " Linux";

    // Yields a null image when the resource is not found, so the about box then opens without a
    // picture instead of failing.
    juce::Image applicationIcon()
    {
        int size = 0;
        const auto* bytes = findEmbeddedResource ("icon_png", size);
        // Our own embedded picture: the framework's decoder is fine for it.
        return bytes != nullptr && size > 0 ? juce::ImageFileFormat::loadFrom (bytes, (size_t) size) : juce::Image();
    }

    // Adds one text row to the about box at height y: 53 gives a label from 174, 53 to 364, 73.
    // Clicks pass through the label to what lies beneath it.
    void addAboutLabel (juce::Component& box, const char* name, const juce::String& text, int y)
    {
        auto* label = new SxLabel (name, text);
        label->setFont (juce::Font (15.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::left);
        label->setInterceptsMouseClicks (false, false);
        box.addAndMakeVisible (label);
        setBoundsExpression (*label, "174, " + juce::String (y) + ", left + 190, top + 20");
    }
}

void GenericAppComponentLayers::buttonClicked (juce::Button* button)
{
    if (button != nullptr && cropController != nullptr && button == cropController->getApplyButton())
    {
        // The crop controller's one button serves both outcomes, and its current name tells cancel
        // from apply.
        if (button->getName() == CropController::cancelName)
            endCrop();
        else
            applyCrop();
        return;
    }
    // The save icon and the apply pill from buildTopBar() share this name, so both open the share
    // panel here. With isHostMode (1) the click goes on to the base class.
    if (button != nullptr && button->getName() == "savePhotoButton" && ! isHostMode (1))
    {
        showShareController (button);
        return;
    }
    GenericAppComponent::buttonClicked (button);
}

// Replaces the start-up tooltips by button name. The extra tooltips come first, so the table wins
// where both name the same button. The table has no entry for the undo button.
void GenericAppComponentLayers::updateTooltips()
{
    updateExtraTooltips();
    static const std::pair<const char*, const char*> tips[] = {
        { "getPhotoButton", "Load a photo or project" },
        { "savePhotoButton", "Save your image or project" },
        { "cropButton", "Cut out an area of your image hiding the rest" },
        { "zoomInButton", "Zoom in to examine small details : keyboard (+)" },
        { "zoomOutButton", "Zoom Out to view a larger proportion of your image : keyboard (-)" },
        { "redoButton", "Redo the last edit that was undone" },
        { "originalButton", "Hold down to view the original image for a quick comparison" },
        { "infoButton", "Opens up the Product Tips dialog" },
        { "productsButton", "Takes you to our website" },
        { "leftArrowButton", "Click to hide/show layers and settings" },
    };
    // In a host mode the save button applies to the host and keeps its own tooltip.
    const bool keepSaveTooltip = isHostMode (1);
    // Looks at direct children only: buttons inside the ADJUST column are not reached, and a
    // get-photo button that was not added to the window is passed over.
    for (const auto& [name, tip] : tips)
        for (auto* child : getChildren())
        {
            auto* button = dynamic_cast<juce::Button*> (child);
            if (button != nullptr && button->getName() == name && ! (keepSaveTooltip && button->getName() == "savePhotoButton"))
                button->setTooltip (tip);
        }
    if (auto* pan = getPanTool())
        pan->getButton().setTooltip ("Move your image within the app (spacebar)");
}

//==============================================================================================
// Preferences

void GenericAppComponentLayers::showPreferences()
{
    // A second panel would orphan the first.
    if (preferencesPanel != nullptr)
        return;
    // Made before the panel exists, so closePreferencesPanel() may use the animator without a
    // check once it has found a panel.
    if (preferencesAnimator == nullptr)
        preferencesAnimator = std::make_unique<EaseComponentAnimator>();
    auto panel = std::make_unique<SxPreferenceComponent>();
    panel->setName ("preferenceDialog");
    addAndMakeVisible (*panel);
    setBoundsExpression (*panel, "(parent.width / 2) - (width / 2), -236, left+450, top+235");
    panel->toFront (false);
    const auto start = panel->getBounds();
    // Without its positioner the panel is no longer tied to its starting expression, which could
    // otherwise pull it back during the slide. It starts at y = -236 with height 235, so the
    // target is -236 + 235 - 25 = -26, with the bottom edge at 209.
    panel->setPositioner (nullptr);
    preferencesAnimator->animateComponent (panel.get(), start.withY (start.getY() + start.getHeight() - 25), 1.0f, 300, false, 10,
                                           0.5, 0.5);
    preferencesPanel = std::move (panel);
    showModalPanel (preferencesPanel.get(), 1);
}

// Starts the slide out and answers whether it did. It refuses without a panel, while the removal
// timer runs and during a slide, so a second request cannot restart the closing.
bool GenericAppComponentLayers::closePreferencesPanel()
{
    auto* panel = preferencesPanel.get();
    if (panel == nullptr || isTimerRunning (preferencesRemovalTimer) || preferencesAnimator->isAnimating (panel))
        return false;
    panel->setPositioner (nullptr);
    const auto now = panel->getBounds();
    // From y = -26 the target is -26 - 235 - 47 = -308, well above the window. The removal timer
    // runs as long as the slide, 300 ms, and its callback deletes the panel.
    preferencesAnimator->animateComponent (panel, now.withY (now.getY() - now.getHeight() - 47), 1.0f, 300, false, 9, 0.5, 0.5);
    startTimer (preferencesRemovalTimer, 300);
    return true;
}

// The animation is cancelled and the modal state ended while the panel is still alive; resetting
// the pointer first would leave both with a deleted component.
void GenericAppComponentLayers::removePreferencesPanel()
{
    stopTimer (preferencesRemovalTimer);
    if (preferencesPanel == nullptr)
        return;
    if (preferencesAnimator != nullptr)
        preferencesAnimator->cancelAnimation (preferencesPanel.get(), false);
    dismissModalPanel (preferencesPanel.get());
    preferencesPanel.reset();
}

//==============================================================================================
// About box

void GenericAppComponentLayers::showAboutBox()
{
    auto* box = new SxInputCloseComponent ("aboutBox");
    addAndMakeVisible (box);
    // Centres the 400 x 197 box over the photo area, left of the ADJUST column and above the style
    // browser: with the column at 768 and the browser at 600 it lands at 184, 202.
    setBoundsExpression (*box, "((effectControlComponent.left) / 2) - 200, ((presetControlComponent.top) / 2) - 98, left + 400, top + 197");
    box->toFront (false);

    auto* rounded = new SxRoundedComponent ("aboutBoxRounded", false, false, true, false, 4.5f);
    box->addAndMakeVisible (rounded);
    setBoundsExpression (*rounded, "0, 0, left + parent.width, top + parent.height");

    auto* icon = new SxImageComponent ({});
    // The picture fills the 130 x 130 square whatever its proportions, so an icon that is not
    // square would be distorted.
    icon->setImage (applicationIcon(), juce::RectanglePlacement::stretchToFit);
    rounded->addAndMakeVisible (icon);
    setBoundsExpression (*icon, "34, 33, left + 130, top + 130");

    addAboutLabel (*box, "AboutBoxNameLabel", getAppFolderName() + aboutSystemName, 53);
    addAboutLabel (*box, "AboutBoxCompanyLabel", "Tolvane Software", 71);
    addAboutLabel (*box, "AboutBoxVersionLabel", juce::String ("Version : ") + aboutVersionText, 89);
}
