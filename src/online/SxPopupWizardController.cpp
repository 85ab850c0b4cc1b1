/*
 * Shows a chain of tip bubbles, each opened after the previous one has closed. start checks and
 * updates the setting, then showNextTip builds the first bubble; its closing reaches
 * controlChanged, which starts the timer whose callback calls showNextTip again. The index carries
 * the position between these calls, which all move forward only.
 */
#include "online/SxPopupWizardController.h"

#include "core/services/AppServices.h"
#include "core/settings/StoredSettings.h"
#include "online/SxPopupWizardControllerLookAndFeel.h"
#include "online/SxWizardCallOutBox.h"

SxPopupWizardController* SxPopupWizardController::start (const juce::String& chainName, std::vector<Tip> tips, bool force)
{
    auto* settings = AppServices::get().getSettingsFile();
    const auto key = settingsKey (chainName);
    // A chain without a stored value counts as unseen, and without a settings file it is due each
    // time.
    const bool due = force || settings == nullptr || StoredSettings::getBool (*settings, key, true);
    if (settings != nullptr)
    {
        settings->setValue (key, false);
        settings->saveIfNeeded();
    }
    if (! due)
        return nullptr;
    // The unique_ptr deletes the controller if no tip can be shown.
    auto controller = std::unique_ptr<SxPopupWizardController> (new SxPopupWizardController (std::move (tips)));
    if (! controller->showNextTip())
        return nullptr;
    // From here the controller owns itself, and timerCallback deletes it after the last tip.
    return controller.release();
}

SxPopupWizardController::SxPopupWizardController (std::vector<Tip> chain)
    : SxComponent ("SxPopupWizardController"), tips (std::move (chain)),
      lookAndFeel (std::make_unique<SxPopupWizardControllerLookAndFeel>())
{
}

SxPopupWizardController::~SxPopupWizardController()
{
    stopTimer();
    if (bubble != nullptr)
    {
        // Cleared first, so that dismissing the bubble cannot call back into a controller being
        // destroyed.
        bubble->ownerCallback = nullptr;
        if (bubble->isCurrentlyModal())
            AppServices::get().dismissModalPanel (bubble.get());
    }
    // The bubble was built around a reference to the content, so it goes before the content does.
    bubble.reset();
    content.reset();
}

juce::Point<int> SxPopupWizardController::measureTip (const juce::String& text)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::left);
    attributed.append (text, juce::Font (15.0f, juce::Font::bold), juce::Colours::black);
    juce::TextLayout layout;
    layout.createLayout (attributed, 250.0f);
    return { (int) layout.getWidth(), (int) layout.getHeight() };
}

bool SxPopupWizardController::showNextTip()
{
    // The closed bubble is freed here, after it has reported.
    bubble.reset();
    content.reset();
    // The index starts at -1, so the first call looks at tip 0.
    ++index;
    auto& services = AppServices::get();
    auto* main = services.getMainComponent();
    // Tips without a target are passed over: if the second of three has none, the index goes from
    // 0 to 2. Without a main component every tip is skipped and the chain ends.
    while (index < (int) tips.size() && (tips[(size_t) index].target == nullptr || main == nullptr))
        ++index;
    if (index >= (int) tips.size())
        return false;

    const auto& tip = tips[(size_t) index];
    const auto size = measureTip (tip.text) + juce::Point<int> (5, 5);
    content = std::make_unique<SxComponent> (juce::String());
    content->setSize (size.x, size.y);
    auto* label = new juce::Label ("tipLabel", tip.text);
    label->setLookAndFeel (lookAndFeel.get());
    label->setBorderSize ({ 5, 5, 5, 5 });
    label->setMinimumHorizontalScale (1.0f);
    label->setFont (juce::Font (15.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setJustificationType (juce::Justification::topLeft);
    content->addAndMakeVisible (label);
    label->setBounds (0, 0, size.x, size.y);

    // The target's bounds are relative to its parent, so they are converted from there into the
    // main component's coordinates.
    const auto area = main->getLocalArea (tip.target->getParentComponent(), tip.target->getBounds());
    bubble = std::make_unique<SxWizardCallOutBox> (*content, area, main, tip.placeBelowOrAbove);
    bubble->backgroundAlpha = 1.0f;
    bubble->ownerCallback = this;
    bubble->updatePosition (bubble->getTargetArea(), bubble->getAvailableArea());
    services.showModalPanel (bubble.get(), 0);
    return true;
}

void SxPopupWizardController::controlChanged (juce::Component* component)
{
    // Reports from anything but the current bubble are ignored. The timer leaves the bubble alive
    // while it is still reporting; showNextTip frees it later.
    if (bubble != nullptr && component == bubble.get())
        startTimer (pauseBetweenTipsMs);
}

void SxPopupWizardController::timerCallback()
{
    // A JUCE timer repeats until stopped, and one pause must open just one tip.
    stopTimer();
    // No member may be touched after this delete.
    if (! showNextTip())
        delete this;
}
