#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The desktop's workspace: opening a file or web address with the user's preferred application
// (xdg-open, started directly with the target as its only argument, never through a shell).
namespace Workspace
{
    // Writes the text as one line to the developer log, then opens it as a file when it names an existing
    // file or folder, otherwise as a URL when it has a scheme ("https:", "mailto:", ...). True when a
    // handler was started. Texts that are neither, or that would read as an option, are refused.
    bool openDocument (const juce::String& text);

    // Starts the command (a program and its arguments, no shell) and logs it; true when it started.
    // Send To opens a picture with an application's desktop-entry command through it.
    bool start (const juce::StringArray& command);

    // Starts the program with the arguments and reports whether it started; tests replace it.
    // nullptr restores xdg-open.
    using Launcher = std::function<bool (const juce::StringArray& command)>;
    void setLauncher (Launcher launcher);
}
