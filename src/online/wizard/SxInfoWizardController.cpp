/*
 * Shows a set of pictures as pages of a modal panel over the main component. open decides whether
 * to show, makes the panel, places it and enters the modal state; the constructor builds dots,
 * arrows and info button to suit the number of pages and the target. Arrow clicks and picture
 * clicks meet in turnPage, which moves currentPage and refreshes arrows, dots and picture from it.
 * The ways of leaving go through close, which deletes the object later, so a caller must not rely
 * on the pointer from open for long.
 */
#include "online/wizard/SxInfoWizardController.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "platform/GenericAppComponent.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"

namespace
{
    void setChevrons (SxImageButton& button, const char* white, const char* blue)
    {
        const auto normal = KitArtwork::load (white), over = KitArtwork::load (blue);
        button.setImages (true, true, true, normal, 1.0f, {}, over, 0.8f, {}, over, 1.0f, {});
    }
}

SxInfoWizardController* SxInfoWizardController::open (const std::vector<juce::Image>& pages, const juce::String& name, bool force,
                                                      const juce::String& infoTarget, int pageWidth, int pageHeight, bool withInfoButton)
{
    auto& services = AppServices::get();
    auto* settings = services.getSettingsFile();
    // A name without a stored value reads as true, and a missing settings file counts the same, so
    // a first opening is due.
    const bool due = settings == nullptr || settings->getBoolValue (settingKey (name), true);
    auto* main = services.getMainComponent();
    if ((! force && ! due) || pages.empty() || main == nullptr)
        return nullptr;

    auto* wizard = new SxInfoWizardController (pages, infoTarget, pageWidth, pageHeight, withInfoButton);
    main->addAndMakeVisible (wizard);
    // The expression refers to both components by id, so without either of them the panel is
    // centred in the main component instead.
    if (main->findChildWithID ("effectControlComponent") != nullptr && main->findChildWithID ("presetControlComponent") != nullptr)
        setBoundsExpression (*wizard, layoutFor (pageWidth, pageHeight));
    else
        wizard->setBounds (juce::Rectangle<int> (pageWidth, pageHeight + bottomBarHeight).withCentre (main->getLocalBounds().getCentre()));
    // Written after a forced opening too, so the same name is no longer due afterwards.
    if (settings != nullptr)
        settings->setValue (settingKey (name), false);
    services.showModalPanel (wizard, 0);
    return wizard;
}

// The expressions give left, top, right and bottom. The offsets 340 and 230 are half of 680 x 460,
// so a 680 x 425 page with its 35-pixel bar sits centred: with effectControlComponent.left at 1000
// and presetControlComponent.top at 700 it spans 160 to 840 and 120 to 580.
juce::String SxInfoWizardController::layoutFor (int pageWidth, int pageHeight)
{
    return "((effectControlComponent.left) / 2) - 340, ((presetControlComponent.top) / 2) - 230, left + " + juce::String (pageWidth)
         + ", top + " + juce::String (pageHeight) + " + 35";
}

SxInfoWizardController::SxInfoWizardController (const std::vector<juce::Image>& pagePictures, const juce::String& target, int pageWidth,
                                                int pageHeight, bool withInfoButton)
    : SxComponent ("SxInfoWizardController"), pages (pagePictures), infoTarget (target)
{
    // The size change calls resized, which builds the outline; open later sets the same size, and
    // JUCE reports no resize for that.
    setSize (pageWidth, pageHeight + bottomBarHeight);
    const int n = (int) pages.size();
    if (n > 1)
    {
        dotHolder = std::make_unique<SxComponent> ("wizardPageHolderComp");
        addAndMakeVisible (dotHolder.get());
        // Dots are 9 wide at steps of 19, and the last needs no gap: three dots start at 0, 19 and
        // 38 and take 19 * 3 - 10 = 47 pixels.
        const int width = 19 * n - 10;
        setBoundsExpression (*dotHolder, "(parent.width / 2) - (" + juce::String (width) + " / 2), parent.height - 35, left + "
                                             + juce::String (width) + ", top + 35");
    }
    if (n >= 1)
        for (int i = 0; i < n; ++i)
        {
            auto dot = std::make_unique<SxImageComponent> ("PageButton" + juce::String (i));
            dot->setImage (KitArtwork::load (i == 0 ? "info_wizard_dot_current_png" : "info_wizard_dot_png"));
            dot->setInterceptsMouseClicks (false, false);
            // A single page has no holder, so its dot is made but gets no parent and stays off
            // screen.
            if (dotHolder != nullptr)
            {
                dotHolder->addAndMakeVisible (dot.get());
                setBoundsExpression (*dot, juce::String (19 * i) + ", (parent.height / 2) - (9/2) - 2, left + 9, top + 9");
            }
            dots.push_back (std::move (dot));
        }

    if (n > 1)
    {
        rightButton = std::make_unique<SxImageButton> ("rightButton");
        setChevrons (*rightButton, "info_wizard_next_white_png", "info_wizard_next_blue_png");
        addAndMakeVisible (rightButton.get());
        setBoundsExpression (*rightButton, "parent.width - 51, parent.height - 35, left + 41, top + 30");
        rightButton->addListener (this);

        leftButton = std::make_unique<SxImageButton> ("leftButton");
        setChevrons (*leftButton, "info_wizard_previous_white_png", "info_wizard_previous_blue_png");
        addAndMakeVisible (leftButton.get());
        setBoundsExpression (*leftButton, "10, parent.height - 35, left + 41, top + 30");
        leftButton->setEnabled (false);
        leftButton->addListener (this);
    }

    if (withInfoButton)
    {
        urlButton = std::make_unique<SxThreeImageButton> ("urlButton", "More Info...", 0);
        if (infoTarget.isNotEmpty())
        {
            addAndMakeVisible (urlButton.get());
            setBoundsExpression (*urlButton, "parent.width - 51 - 100 - 10, parent.height - 31, left + 100, top + 23");
        }
        urlButton->addListener (this);
    }
}

SxInfoWizardController::~SxInfoWizardController() = default;

void SxInfoWizardController::close()
{
    if (closing)
        return;
    closing = true;
    AppServices::get().dismissModalPanel (this);
    setVisible (false);
    // close runs inside this object's own mouse and drop handlers, so the deletion waits for a
    // later message. The safe pointer turns null if the panel is deleted before that, and deleting
    // null does nothing.
    juce::Component::SafePointer<juce::Component> self (this);
    juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
}

void SxInfoWizardController::layoutOutline()
{
    repaint();
    outline.clear();
    // The border in paint is 3 pixels wide and reaches 1.5 past the path, so an inset of 2 keeps
    // it within the bounds.
    outline.addRoundedRectangle (getLocalBounds().toFloat().reduced (2.0f).withWidth (juce::jmax (0.0f, (float) getWidth() - 4.0f))
                                     .withHeight (juce::jmax (0.0f, (float) getHeight() - 4.0f)),
                                 10.0f);
}

void SxInfoWizardController::resized()
{
    layoutOutline();
}

void SxInfoWizardController::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.saveState();
    g.reduceClipRegion (outline);
    g.setColour (juce::Colour (58, 58, 58));
    g.fillPath (outline);
    if (currentPage >= 0 && currentPage < (int) pages.size() && pages[(size_t) currentPage].isValid())
    {
        const auto& page = pages[(size_t) currentPage];
        g.drawImage (page, 0, 0, getWidth(), getHeight() - bottomBarHeight, 0, 0, page.getWidth(), page.getHeight());
    }
    // The clip ends before the border is drawn, or the outer half of the stroke would be cut off.
    g.restoreState();
    g.setColour (juce::Colours::white);
    g.strokePath (outline, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SxInfoWizardController::buttonClicked (juce::Button* button)
{
    const auto name = button != nullptr ? button->getName() : juce::String();
    if (name == "urlButton")
    {
        if (auto* main = getMainAppComponent())
        {
            if (infoTarget == "infoPage")
                main->openProductInfoPage();
            else
                main->openUrl (infoTarget);
        }
        return;
    }
    turnPage (name == "rightButton" ? 1 : name == "leftButton" ? -1 : 0);
}

void SxInfoWizardController::turnPage (int step)
{
    const int n = (int) pages.size();
    // Clamped before and after the step: on the last of three pages 2 + 1 falls back to 2, and
    // jmax keeps the upper limit at 0 for an empty list.
    currentPage = juce::jlimit (0, juce::jmax (0, n - 1), currentPage);
    currentPage = juce::jlimit (0, juce::jmax (0, n - 1), currentPage + step);
    if (leftButton != nullptr)
        leftButton->setEnabled (currentPage > 0);
    if (rightButton != nullptr)
        rightButton->setEnabled (currentPage < n - 1);
    updatePageDots();
    repaint();
}

void SxInfoWizardController::updatePageDots()
{
    for (int i = 0; i < (int) dots.size(); ++i)
        dots[(size_t) i]->setImage (KitArtwork::load (i == currentPage ? "info_wizard_dot_current_png" : "info_wizard_dot_png"));
}

void SxInfoWizardController::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    editor.giveAwayKeyboardFocus();
    submitSignUp();
}

// On the release, so the click's release is spent here: a wizard opened over another modal panel
// closes without that panel taking the release for a click outside it.
void SxInfoWizardController::mouseUp (const juce::MouseEvent& event)
{
    // Drags, releases outside and clicks in the bottom bar turn nothing; for a height of 460 the
    // bar begins below y = 425.
    if (closing || ! event.mouseWasClicked() || ! getLocalBounds().contains (event.getPosition())
        || event.y > getHeight() - bottomBarHeight)
        return;
    if (currentPage < (int) pages.size() - 1)
        turnPage (1);
    else
        close();
}

void SxInfoWizardController::mouseUpOutsideWhenModal()
{
    close();
}

bool SxInfoWizardController::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* main = getMainAppComponent();
    return main != nullptr && main->isInterestedInFileDrag (files);
}

void SxInfoWizardController::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The deletion is merely queued here, so this object still exists while the drop is passed on.
    close();
    if (auto* main = getMainAppComponent())
        main->filesDropped (files, x, y);
}
