// The first-run tour: when it is scheduled, which tour shows, and its bubbles' texts.
#include "app/VelimoraAppComponent.h"

#include "app/window/RandomizeStyleMenu.h"
#include "core/settings/StoredSettings.h"
#include "online/SxPopupWizardController.h"
#include "panels/LayerController.h"
#include "panels/PresetManagerCategory.h"
#include "widgets/buttons/SxMainMenuButton.h"
#include "widgets/simple/SxColorComponent.h"
#include "widgets/tabs/SxTabSegmentController.h"

namespace
{
    const char* const loadPhotoText = "Welcome to Velimora Studio. Use Get Photo to open an image, or drag a photo into the image area. "
                                      "Once a photo is loaded, we'll show you how to start painting.";

    // The first text belongs to the Get Photo button and the other eight, in order, to the targets
    // listed in showFirstRunTour. A text added here needs an entry in both arrays there and a
    // higher loop count.
    const char* const paintingTexts[] = {
        "Use Get Photo to open your own image, or drag a photo into the image area. For now, explore with the photo already loaded. Let's make it a painting!",
        "Start painting here! Randomize Painting creates a complete painting with a new mix of layers and settings. Click it again to explore another look. Use Undo to return to the previous result.",
        "Choose a Painting Style to guide your next painting, from Fine Detail to Rich Impasto. Then click Randomize Painting to create that look. Changing this menu alone does not repaint your photo.",
        "Photo Style describes your subject. A category is suggested when you load a photo. Change it if needed, then click Randomize Painting to use it together with your Painting Style.",
        "Layers build your painting. Select a layer to edit it, click its colored dot to hide or show it, and drag its handle to change the order. Use + to add another layer.",
        "Refine your painting here. The controls under ADJUST belong to the selected layer. Change its settings, or use the dice beside ADJUST to randomize just that layer.",
        "Explore the included painting presets here. Choose a category and click a preset to apply it to your photo. Create more looks with Randomize Painting and the Style menus, then save your favorites to reuse on other photos.",
        "Keep a look you love. Select User Presets below, then open Save Photo and choose Save Preset. Name your preset to reuse it later. Choose Save from the same menu to export your finished painting.",
        "Ready to begin! Choose a Painting Style and click Randomize Painting. Explore, refine your layers, and save your favorites. Replay this tour anytime with the info button or Help > Product Tips.",
    };
}

// Wraps each text for its bubble. A painting tour gets a counter and a footer: of nine texts the
// second starts with "2 / 9" and says to continue, the ninth starts with "9 / 9" and says to
// begin. The tour shown without a photo has no counter and asks for a photo instead.
juce::StringArray VelimoraAppComponent::formatTourTexts (const juce::StringArray& texts, bool painting)
{
    juce::StringArray shown;
    const int count = texts.size();
    for (int i = 0; i < count; ++i)
    {
        if (! painting)
        {
            shown.add (texts[i] + "\n\n" + "Click outside this bubble, then open a photo.");
            continue;
        }
        const auto footer = i + 1 < count ? "Click outside this bubble to continue." : "Click outside this bubble to begin.";
        shown.add (juce::String (i + 1) + " / " + juce::String (count) + "\n\n" + texts[i] + "\n\n" + footer);
    }
    return shown;
}

void VelimoraAppComponent::documentDidLoad()
{
    GenericAppComponentLayers::documentDidLoad();
    // Not a request by the user, so the stored setting may still keep the tour away.
    scheduleFirstRunTour (false);
}

// Arms a half-second timer instead of showing the tour at once. Calling it again while the timer
// runs restarts the wait, so several loads in quick succession lead to one tour.
void VelimoraAppComponent::scheduleFirstRunTour (bool requested)
{
    if (isPluginJobActive() || isHostMode (1))
        return;
    // A request stays pending when an automatic call follows it; a plain assignment would lose it.
    tourRequested = tourRequested || requested;
    startTimer (tourTimer, 500);
}

bool VelimoraAppComponent::tourCanShowNow() const
{
    // A modal component would block the clicks the bubbles wait for, and a render still running
    // may change what they describe.
    return started && ! renderInProgress() && juce::Component::getCurrentlyModalComponent() == nullptr;
}

// Picks the tour by whether a photo is loaded, checks that it is wanted, opens the panels it
// points at, then collects the bubbles and starts it. The two tours have settings of their own, so
// turning one off leaves the other on.
void VelimoraAppComponent::showFirstRunTour()
{
    const bool painting = hasWorkingImage();
    const juce::String identity = painting ? paintingTour : loadPhotoTour;
    // Cleared even if the function returns early, so one request counts for one attempt.
    const bool requested = std::exchange (tourRequested, false);
    auto* settings = getSettingsFile();
    // A missing entry reads as true, so a new user sees the tour, and so does a run without a
    // settings file. A request skips the check.
    if (! requested && settings != nullptr
        && ! StoredSettings::getBool (*settings, SxPopupWizardController::settingsKey (identity), true))
        return;
    // A replay takes the place of the running tour, so two sets of bubbles never overlap.
    if (runningTour != nullptr)
        delete runningTour.getComponent();

    const auto& parts = getWindowParts();
    std::vector<SxPopupWizardController::Tip> tips;
    if (! painting)
        tips.push_back ({ loadPhotoText, parts.getPhotoButton, true });
    else
    {
        tips.push_back ({ paintingTexts[0], parts.getPhotoButton, true });
        // The column and the browser the later bubbles point at are brought into view first.
        if (parts.adjustColumn != nullptr && parts.adjustColumn->getX() >= getWidth() && parts.showAdjustButton != nullptr)
            clickButton (parts.showAdjustButton);
        // A top edge at or below the window's bottom means the panel is slid away. Like the column
        // above, it is opened only then, so one already in view is left alone.
        if (parts.styleBrowser != nullptr && parts.styleBrowserPanel != nullptr && parts.styleBrowserPanel->getY() >= getHeight())
            parts.styleBrowser->slideOpen();
        // Entry i goes with paintingTexts[i + 1] and with belowOrAbove[i]. The Randomize button
        // comes twice, for the start and for the closing bubble.
        juce::Component* const targets[] = { parts.randomizeButton, getPaintingStyleMenu(), getPhotoStyleMenu(), parts.layerPanel,
                                             parts.tabStrip, parts.styleBrowserPanel, parts.savePhotoButton, parts.randomizeButton };
        // The layer panel and the tab strip are the two that do not ask for a bubble below or
        // above them.
        const bool belowOrAbove[] = { true, true, true, false, false, true, true, true };
        for (int i = 0; i < 8; ++i)
            tips.push_back ({ paintingTexts[i + 1], targets[i], belowOrAbove[i] });
    }
    // The counter needs the total, so the texts are formatted only once the list is complete and
    // then copied back by index.
    juce::StringArray texts;
    for (const auto& tip : tips)
        texts.add (tip.text);
    texts = formatTourTexts (texts, painting);
    for (size_t i = 0; i < tips.size(); ++i)
        tips[i].text = texts[(int) i];
    runningTour = SxPopupWizardController::start (identity, std::move (tips), requested);
}
