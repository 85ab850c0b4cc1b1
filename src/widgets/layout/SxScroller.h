#pragma once

#include "widgets/layout/SxScrollerCallback.h"
#include "widgets/layout/SxScrollerLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The kit's scrolling viewport: its content can be dragged (along x when horizontal, else y), keeps
    gliding with decaying speed after a quick drag, scrolls smoothly to a position, and can turn the
    wheel into horizontal scrolling. Owners register the scroller as a mouse listener of the viewed
    component (children included) so drags that begin on the content reach it. A press that starts a
    slider drag is left to the slider. */
class SxScroller : public juce::Viewport,
                   public juce::MultiTimer
{
public:
    using Clock = std::function<juce::uint32()>;

    explicit SxScroller (const juce::String& name);
    ~SxScroller() override;

    /** Scrolls smoothly (sine out, 400 ms) to position; a kept axis stays. False, and nothing starts,
        when the view would not move. */
    bool animateScrollTo (juce::Point<int> position, bool keepX, bool keepY);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
    void timerCallback (int timerID) override;

    /** The smooth scroll's millisecond clock (the framework's counter when empty). */
    void setClock (Clock newClock) { clock = std::move (newClock); }

    float getGlideSpeed() const noexcept { return glideSpeed; }
    bool isGliding() const noexcept { return isTimerRunning (glideTimer); }

    SxScrollerCallback* callback = nullptr;
    bool horizontal = true;
    bool dragScrolling = true;
    bool horizontalWheel = false;

    enum TimerIds
    {
        glideTimer = 100,
        smoothScrollTimer = 1000
    };
    static constexpr int tickMilliseconds = 30;
    static constexpr int dragThreshold = 8;

private:
    juce::Point<int> clampedViewPosition (juce::Point<int> p) const;
    juce::uint32 now() const;

    std::unique_ptr<SxScrollerLookAndFeel> lookAndFeel;
    Clock clock;
    bool movedByDrag = false;
    bool pressLeftToSlider = false;
    float glideSpeed = 0.0f;
    int dragDelta = 0;
    float dragInterval = 1.0f;
    juce::int64 lastEventTime = 0;
    int glideDirection = 1;
    juce::Point<int> lastDragPosition;
    float animationStartX = 0, animationChangeX = 0, animationStartY = 0, animationChangeY = 0;
    bool animationStarted = false;
    juce::uint32 animationStartTime = 0;
    int animationElapsed = 0;
    int animationDuration = 400;

    JUCE_DECLARE_NON_COPYABLE (SxScroller)
};
