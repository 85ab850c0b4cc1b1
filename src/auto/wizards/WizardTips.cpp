/*
 * Holds the tip pages and title of one tips name and hands the page pictures to the information
 * wizard, which applies the show-once setting. The literal name "SelectiveMaskTips" is compared in
 * both titleOf and pagesOf, so the two must change together.
 */
#include "auto/wizards/WizardTips.h"

#include "online/wizard/SxInfoWizardController.h"
#include "widgets/core/KitArtwork.h"

namespace WizardTips
{
    juce::String settingKey (const juce::String& name) { return SxInfoWizardController::settingKey (name); }

    juce::String titleOf (const juce::String& name)
    {
        // A name without its own title comes back unchanged.
        return name == "SelectiveMaskTips" ? "Selective Mask Tips" : name;
    }

    std::vector<Page> pagesOf (const juce::String& name)
    {
        if (name != "SelectiveMaskTips")
            return {};
        return {
            { KitArtwork::load ("selective_mask_tips_start_png"),
              "Paint a rough area to keep with the brush, and correct it with the remove brush if needed. Green marks keep, "
              "red marks remove, blue shows the masked area." },
            { KitArtwork::load ("selective_mask_tips_tools_png"),
              "The brush marks what to keep, the remove brush what to leave out; reset starts again; Brush Size sets the "
              "width of both." },
            { KitArtwork::load ("selective_mask_tips_adjust_png"),
              "Not quite right? Paint more green where the mask should reach, more red where it should not." },
        };
    }

    bool showOnce (const juce::String& name, bool force)
    {
        // An unknown name gives an empty list here, and the wizard is still asked to open with it.
        std::vector<juce::Image> pictures;
        for (auto& page : pagesOf (name))
            pictures.push_back (page.picture);
        // A null result from open means that nothing was shown; 680 x 477 is half the pictures'
        // pixel size.
        return SxInfoWizardController::open (pictures, name, force, {}, 680, 477, false) != nullptr;
    }
}
