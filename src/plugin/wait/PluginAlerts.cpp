/*
 * Shows one message, on standard error or in a modal box.
 */
#include "plugin/wait/PluginAlerts.h"

#include "plugin/wait/XErrorGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace PluginAlerts
{
    void show (const std::string& text, bool windowless)
    {
        if (windowless)
        {
            std::fprintf (stderr, "%s: %s\n", title, text.c_str());
            std::fflush (stderr);
            return;
        }
        // Declared first and so destroyed last: X errors are still ignored if the framework shuts
        // down here.
        const XErrorGuard tolerateXErrors;
        const juce::ScopedJuceInitialiser_GUI framework;
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, juce::String::fromUTF8 (text.c_str()));
    }
}
