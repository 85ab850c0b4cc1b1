/*
 * Polls the desktop on a timer and compares the screen rectangles of the other visible windows
 * with those of the tick before. A rectangle that is gone starts a short run of repaints, one per
 * tick. Each tick settles the keyboard focus first, from a flag that remembers where the focus was
 * at the tick before.
 */
#include "app/window/OtherWindowsWatcher.h"

#include <algorithm>

OtherWindowsWatcher::OtherWindowsWatcher (juce::OpenGLContext& glContext, juce::Component& mainWindow)
    : context (glContext), window (&mainWindow)
{
    // Without this baseline a window closed before the first tick would go unnoticed.
    last = otherWindows();
    startTimer (intervalMs);
}

OtherWindowsWatcher::~OtherWindowsWatcher()
{
    stopTimer();
}

std::vector<juce::Rectangle<int>> OtherWindowsWatcher::otherWindows() const
{
    std::vector<juce::Rectangle<int>> shown;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* other = desktop.getComponent (i); other != nullptr && other != window.getComponent() && other->isVisible())
            shown.push_back (other->getScreenBounds());
    return shown;
}

bool OtherWindowsWatcher::focusIsInAnotherWindow() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && window != nullptr && focused != window.getComponent() && ! window->isParentOf (focused);
}

void OtherWindowsWatcher::returnFocusIfLeftNowhere()
{
    // Read before the next line overwrites it: the flag still holds the previous tick's answer
    // here.
    const bool leftNowhere = focusWasInAnotherWindow && juce::Component::getCurrentlyFocusedComponent() == nullptr;
    focusWasInAnotherWindow = focusIsInAnotherWindow();
    if (leftNowhere && window != nullptr && window->isShowing() && juce::Component::getCurrentlyModalComponent() == nullptr)
        window->toFront (true);
}

void OtherWindowsWatcher::timerCallback()
{
    returnFocusIfLeftNowhere();

    auto now = otherWindows();
    // A window that appeared paints itself; one that went away or moved left an area uncovered.
    const bool uncovered = std::any_of (last.begin(), last.end(), [&now] (const juce::Rectangle<int>& before)
    {
        return std::find (now.begin(), now.end(), before) == now.end();
    });
    last = std::move (now);
    // The count restarts at 3 rather than adding up. The first redraw comes in this same tick and
    // the others about 200 and 400 ms later; while the context is detached the count waits.
    if (uncovered)
        redrawsLeft = redrawsPerUncovering;
    if (redrawsLeft > 0 && window != nullptr && context.isAttached())
    {
        --redrawsLeft;
        context.triggerRepaint();
    }
}
