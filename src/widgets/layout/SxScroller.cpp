/*
 * Scrolls a JUCE viewport by dragging, by gliding on after a quick drag, by an eased run to a
 * position and, if switched on, by a horizontal wheel. A press stops any motion, drags move the
 * view and record speed and direction, and the release hands these to the glide timer. Glide and
 * eased scroll each use a timer that fires once and is started again for every step. Both act
 * through setViewPosition, so a new press or horizontal wheel move stops them before taking over.
 */
#include "widgets/layout/SxScroller.h"

#include "framework-adaptations/SliderDragPress.h"
#include "widgets/animation/Easing.h"

#include <cmath>

namespace
{
    // A glide needs more than 0.07 pixels per millisecond, about 2 pixels per 30 ms tick.
    constexpr float glideThreshold = 0.07f; // pixels per millisecond
    constexpr float glideDecay = 0.07f;
    constexpr float minimumGlideDecay = 0.005f;
    constexpr float wheelStep = 14.0f * 16.0f;
    constexpr int easeSineOut = 1;
}

SxScroller::SxScroller (const juce::String& name)
    : juce::Viewport (name), lookAndFeel (std::make_unique<SxScrollerLookAndFeel>())
{
    setLookAndFeel (lookAndFeel.get());
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never); // the kit's own drag scrolling
}

SxScroller::~SxScroller()
{
    stopTimer (glideTimer);
    stopTimer (smoothScrollTimer);
    if (auto* viewed = getViewedComponent())
        viewed->deleteAllChildren();
    setViewedComponent (nullptr);
    // The look and feel is a member destroyed after this body, and JUCE requires that no component
    // still uses it by then.
    setLookAndFeel (nullptr);
}

juce::uint32 SxScroller::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounter();
}

juce::Point<int> SxScroller::clampedViewPosition (juce::Point<int> p) const
{
    const auto* viewed = getViewedComponent();
    if (viewed == nullptr)
        return {};
    // Content 500 wide in a 200 wide view allows x from 0 to 300. Content smaller than the view
    // would give a negative upper limit, so that is raised to 0.
    return { juce::jlimit (0, juce::jmax (0, viewed->getWidth() - getMaximumVisibleWidth()), p.x),
             juce::jlimit (0, juce::jmax (0, viewed->getHeight() - getMaximumVisibleHeight()), p.y) };
}

void SxScroller::mouseDown (const juce::MouseEvent& e)
{
    if (! dragScrolling)
        return;
    // Tested before the timers are stopped, so a press that goes to a slider leaves a running
    // glide alone.
    pressLeftToSlider = pressStartsSliderDrag (e);
    if (pressLeftToSlider)
        return;
    stopTimer (glideTimer);
    stopTimer (smoothScrollTimer);
    setViewPosition (getViewPosition());
    movedByDrag = false;
    // Events can come from the content, which moves while it is dragged. Positions are therefore
    // taken relative to the scroller, which stays put.
    lastDragPosition = e.getEventRelativeTo (this).getPosition();
    lastEventTime = e.eventTime.toMilliseconds();
}

void SxScroller::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragScrolling || pressLeftToSlider)
        return;
    // Describes the latest drag event only: a pointer brought back to within 8 pixels of the press
    // before release starts no glide.
    movedByDrag = false;
    const auto relative = e.getEventRelativeTo (this);
    const auto position = relative.getPosition();

    // Last minus current makes the content follow the pointer: going from 100 to 90 gives 10 and
    // moves the view 10 further.
    dragDelta = horizontal ? lastDragPosition.x - position.x : lastDragPosition.y - position.y;
    glideDirection = dragDelta < 0 ? -1 : 1;
    const auto time = e.eventTime.toMilliseconds();
    // Two events in the same millisecond would divide by zero below, so they count as 1 ms apart.
    dragInterval = time == lastEventTime ? 1.0f : (float) (time - lastEventTime);
    lastEventTime = time;
    glideSpeed = std::abs ((float) dragDelta / dragInterval);

    const auto start = relative.getMouseDownPosition();
    const int travelled = horizontal ? std::abs (position.x - start.x) : std::abs (position.y - start.y);
    // lastDragPosition stays put until the threshold is passed, so the first scroll catches up.
    // From a press at 100, position 95 does nothing, then 91 moves the view by the full 9.
    if (travelled > dragThreshold)
    {
        const auto view = getViewPosition();
        if (horizontal)
        {
            setViewPosition (view.x + dragDelta, view.y);
            lastDragPosition.x = position.x;
        }
        else
        {
            setViewPosition (view.x, view.y + dragDelta);
            lastDragPosition.y = position.y;
        }
        movedByDrag = true;
    }

    // The child under the pointer must not take the release as a click.
    if (e.eventComponent != this && movedByDrag)
        setInterceptsMouseClicks (false, false);
}

void SxScroller::mouseUp (const juce::MouseEvent& e)
{
    if (! dragScrolling)
        return;
    if (pressLeftToSlider)
    {
        pressLeftToSlider = false;
        return;
    }
    // Gives clicks back after mouseDrag turned them off. It does not depend on movedByDrag, since
    // an earlier drag event may have scrolled when the last one did not.
    if (e.eventComponent != this)
        setInterceptsMouseClicks (true, true);
    if (movedByDrag)
    {
        lastDragPosition = e.getEventRelativeTo (this).getPosition();
        if (glideSpeed > glideThreshold)
            startTimer (glideTimer, tickMilliseconds);
    }
}

void SxScroller::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! horizontalWheel)
    {
        juce::Viewport::mouseWheelMove (e, wheel);
        return;
    }
    // The wheel move of a child can arrive both through the listener and passed up by its parents;
    // only the second names the scroller as its component, so the view moves once.
    if (e.eventComponent != this || ! dragScrolling || getViewedComponent() == nullptr)
        return;
    const float delta = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    if (delta == 0.0f)
        return;
    float step = delta * wheelStep;
    // Very small wheel deltas would round to no movement, so each counts for at least one pixel:
    // 0.002 gives 0.448, raised to 1.
    if (std::abs (step) < 1.0f)
        step = step < 0.0f ? -1.0f : 1.0f;
    const auto view = getViewPosition();
    // A positive delta moves towards the start: from x 300, a delta of 0.5 is a step of 112 and
    // leads to 188.
    const int newX = clampedViewPosition ({ juce::roundToInt ((float) view.x - step), view.y }).x;
    stopTimer (glideTimer);
    stopTimer (smoothScrollTimer);
    setViewPosition (newX, view.y);
}

void SxScroller::visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea)
{
    if (callback != nullptr)
        callback->scrollerVisibleAreaChanged (this, newVisibleArea);
}

bool SxScroller::animateScrollTo (juce::Point<int> position, bool keepX, bool keepY)
{
    stopTimer (glideTimer);
    const auto current = getViewPosition();
    const juce::Point<int> target (keepX ? current.x : position.x, keepY ? current.y : position.y);
    // Both sides are clamped, so a target beyond the end does not count as movement when the view
    // is already at the end.
    if (clampedViewPosition (target) == clampedViewPosition (current))
        return false;
    animationStartX = (float) current.x;
    animationChangeX = keepX ? 0.0f : (float) (position.x - current.x);
    animationStartY = (float) current.y;
    animationChangeY = keepY ? 0.0f : (float) (position.y - current.y);
    // The start time is taken at the first tick, so a late first tick does not shorten the run.
    animationStarted = false;
    animationStartTime = 0;
    animationElapsed = 0;
    animationDuration = 400;
    startTimer (smoothScrollTimer, tickMilliseconds);
    return true;
}

void SxScroller::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID == glideTimer)
    {
        // Each tick takes 7 percent off the speed, but at least 0.005, so that it really reaches 0
        // and the glide ends. A speed of 1 drops to 0.93 and moves 27.9 pixels; 0.05 drops to
        // 0.045.
        glideSpeed = juce::jmax (0.0f, glideSpeed - juce::jmax (glideSpeed * glideDecay, minimumGlideDecay));
        const auto view = getViewPosition();
        const float move = glideSpeed * (float) tickMilliseconds * (float) glideDirection;
        if (horizontal)
            setViewPosition ((int) ((float) view.x + move), view.y);
        else
            setViewPosition (view.x, (int) ((float) view.y + move));
        if (glideSpeed > 0.0f)
            startTimer (glideTimer, tickMilliseconds);
    }
    else if (timerID == smoothScrollTimer)
    {
        const auto time = now();
        if (! animationStarted)
        {
            animationStarted = true;
            animationStartTime = time;
        }
        // Capped at the duration so that a late tick ends exactly on the target instead of running
        // past it.
        animationElapsed = juce::jmin ((int) (time - animationStartTime), animationDuration);
        const auto view = getViewPosition();
        const auto along = [this] (float start, float change)
        {
            return change != 0.0f ? computeEasing (easeSineOut, (float) animationElapsed, start, change, (float) animationDuration)
                                  : start;
        };
        // An axis without a change takes the current view position, so the run does not undo
        // movement made there meanwhile.
        const int x = animationChangeX != 0.0f ? juce::roundToInt (along (animationStartX, animationChangeX)) : view.x;
        const int y = animationChangeY != 0.0f ? juce::roundToInt (along (animationStartY, animationChangeY)) : view.y;
        setViewPosition (x, y);
        repaint();
        if (animationElapsed < animationDuration)
            startTimer (smoothScrollTimer, tickMilliseconds);
    }
}
