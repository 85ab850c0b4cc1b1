#pragma once

#include <juce_opengl/juce_opengl.h>

#include <vector>

/** Redraws the main window's OpenGL context when another of the application's windows (a dialog, a
    popover, a tooltip) closes, moves or shrinks. On X11 the context draws into a child window whose
    expose events the framework drops, so the area such a window uncovered would stay as it was until
    the next repaint. Checks five times a second; nothing is redrawn while the windows stay put. The
    server may take the closed window off the screen after the first redraw, so the redraw repeats at
    the next checks.

    It also gives the keyboard focus back to the main window when another of our windows that held it
    (a panel, a dialog) has closed and left it nowhere, as a window manager would; without one the
    menu commands, which follow the focus, would stay off. */
class OtherWindowsWatcher : private juce::Timer
{
public:
    OtherWindowsWatcher (juce::OpenGLContext& context, juce::Component& mainWindow);
    ~OtherWindowsWatcher() override;

    static constexpr int intervalMs = 200;
    static constexpr int redrawsPerUncovering = 3;

private:
    void timerCallback() override;
    std::vector<juce::Rectangle<int>> otherWindows() const;
    bool focusIsInAnotherWindow() const;
    void returnFocusIfLeftNowhere();

    juce::OpenGLContext& context;
    juce::Component::SafePointer<juce::Component> window;
    std::vector<juce::Rectangle<int>> last;
    int redrawsLeft = 0;
    bool focusWasInAnotherWindow = false;
};
