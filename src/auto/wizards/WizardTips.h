#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tip pages of the wizards, shown in an information wizard (SxInfoWizardController) with its
// show-once setting "SxInfoWizardControllerShouldOpen_<name>" (true until the first showing).
namespace WizardTips
{
    struct Page
    {
        juce::Image picture;   // 1360 x 954, shown at 680 x 477
        juce::String text;
    };

    /** Shows the pages when force is set or the show-once setting is still set, then clears the setting.
        True when shown. */
    bool showOnce (const juce::String& name, bool force);

    /** The pages and title of a tips name (the selective-mask tips; others have none). */
    juce::String titleOf (const juce::String& name);
    std::vector<Page> pagesOf (const juce::String& name);

    juce::String settingKey (const juce::String& name);
}
