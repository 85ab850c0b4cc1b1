/*
 * Feeds synthetic mouse input to the scroller and checks where the view ends up. Some tests call
 * its mouse and timer methods directly, with no window, so event times, and the clock of the
 * animated scroll, are chosen by the test and not by real time. Others send presses through a
 * window to check how the scroller shares them with a slider or button in its content. A gesture
 * must run press, drags, release, because distance counts from the press point and glide speed
 * from the last drag step.
 */
#include "widgets/layout/SxScroller.h"

#include "support/GuiTestSupport.h"

namespace
{
    // A scroller with content larger than its view, fed hand-made mouse events with chosen times.
    struct Strip
    {
        // The content is 1000 long on the scrolling axis and exactly fits the view on the other.
        // The position can thus run from 0 to 800 when horizontal, or 0 to 900 when vertical.
        explicit Strip (bool horizontal)
        {
            scroller.horizontal = horizontal;
            scroller.setScrollBarsShown (false, false);
            scroller.setBounds (0, 0, 200, 100);
            content = new juce::Component();
            content->setSize (horizontal ? 1000 : 200, horizontal ? 100 : 1000);
            // Passing true hands the content to the scroller, which deletes it; the raw pointer
            // kept here is good only while the scroller lives.
            scroller.setViewedComponent (content, true);
        }

        // The press time is fixed at 0, whatever time the mouseDown event carried, so the speeds
        // in these tests rest on the event times alone.
        juce::MouseEvent event (juce::Point<int> at, juce::Point<int> downAt, juce::int64 time)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(),
                                     juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &scroller,
                                     &scroller, juce::Time (time), downAt.toFloat(), juce::Time (0), 1, false);
        }

        SxScroller scroller { "strip" };
        juce::Component* content;
    };
}

// The position is the press point less the current point: 150 - 140 = 10, then 150 - 130 = 20. The
// threshold is not taken off the distance, so the content stays under the pointer once it moves.
TEST (SxScroller, DragMovesOnlyPastTheThresholdThenFollows)
{
    Strip strip (true);
    auto& s = strip.scroller;
    const juce::Point<int> down (150, 50);
    s.mouseDown (strip.event (down, down, 1000));
    s.mouseDrag (strip.event ({ 142, 50 }, down, 1100)); // 8 pixels: still a click
    EXPECT_EQ (s.getViewPositionX(), 0);
    s.mouseDrag (strip.event ({ 140, 50 }, down, 1200)); // past it: the whole distance at once
    EXPECT_EQ (s.getViewPositionX(), 10);
    s.mouseDrag (strip.event ({ 130, 52 }, down, 1300));
    EXPECT_EQ (s.getViewPositionX(), 20);
    EXPECT_EQ (s.getViewPositionY(), 0);
    s.mouseUp (strip.event ({ 130, 52 }, down, 1400));
    // The last step was 10 pixels in 100 ms, 0.1 px/ms, which is fast enough to glide after the
    // release, so the timer is stopped here.
    s.stopTimer (SxScroller::glideTimer);
}

// The first drag of 20 pixels gets past the click threshold and the second is the step being
// measured. 7 / 100 = 0.07 sits on the limit and does not glide; 8 / 100 = 0.08 does.
TEST (SxScroller, GlideTable)
{
    struct Case
    {
        int pixels, milliseconds;
        bool glides;
    };
    // speed = pixels / milliseconds of the last drag step; above 0.07 px/ms it glides
    const Case cases[] = { { 20, 20, true }, { 7, 100, false }, { 8, 100, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pixels) + " px in " + juce::String (c.milliseconds) + " ms");
        Strip strip (true);
        const juce::Point<int> down (190, 50);
        strip.scroller.mouseDown (strip.event (down, down, 1000));
        strip.scroller.mouseDrag (strip.event ({ 170, 50 }, down, 1100));
        strip.scroller.mouseDrag (strip.event ({ 170 - c.pixels, 50 }, down, 1100 + c.milliseconds));
        // Released 100 ms later at the same point. A speed measured over that pause would be 0, so
        // the gliding cases show that the last drag step is what counts.
        strip.scroller.mouseUp (strip.event ({ 170 - c.pixels, 50 }, down, 1200 + c.milliseconds));
        EXPECT_EQ (strip.scroller.isGliding(), c.glides);
        strip.scroller.stopTimer (SxScroller::glideTimer);
    }
}

TEST (SxScroller, GlideDecays)
{
    Strip strip (true);
    auto& s = strip.scroller;
    const juce::Point<int> down (190, 50);
    s.mouseDown (strip.event (down, down, 1000));
    s.mouseDrag (strip.event ({ 170, 50 }, down, 1100));
    s.mouseDrag (strip.event ({ 150, 50 }, down, 1120)); // 1 px/ms
    s.mouseUp (strip.event ({ 150, 50 }, down, 1130));
    ASSERT_TRUE (s.isGliding());
    ASSERT_FLOAT_EQ (s.getGlideSpeed(), 1.0f);
    const int before = s.getViewPositionX();
    // The first tick lowers the speed before it moves: 1.0 * 0.93 = 0.93, and 0.93 * 30 = 27.9.
    // The view goes from 190 - 150 = 40 to 67.
    s.timerCallback (SxScroller::glideTimer);
    EXPECT_FLOAT_EQ (s.getGlideSpeed(), 0.93f);
    EXPECT_EQ (s.getViewPositionX(), before + 27); // 27.9, cut to whole pixels

    int ticks = 1;
    // Multiplying by 0.93 alone would leave a tiny speed even after 1000 ticks, so reaching 0
    // takes a cut-off. The cap makes an endless glide fail instead of hang.
    while (s.isGliding() && ticks < 1000)
    {
        s.timerCallback (SxScroller::glideTimer);
        ++ticks;
    }
    EXPECT_FLOAT_EQ (s.getGlideSpeed(), 0.0f);
    EXPECT_LT (ticks, 1000);
}

TEST (SxScroller, SliderDragPressIsLeftToTheSlider)
{
    GuiTestSupport::TestWindow window (300, 200);
    SxScroller scroller ("column");
    scroller.horizontal = false;
    scroller.setBounds (0, 0, 300, 200);
    auto* content = new juce::Component();
    content->setSize (300, 1000);
    auto* slider = new juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider->setBounds (0, 50, 300, 30);
    content->addAndMakeVisible (slider);
    scroller.setViewedComponent (content, true);
    // With true the scroller hears events of all nested children, the slider's included, so it
    // must tell by itself which presses to leave alone.
    content->addMouseListener (&scroller, true);
    window.addAndMakeVisible (scroller);

    // y 65 is on the slider, which spans 50 to 80. The drag of 25 pixels is long enough to scroll,
    // so 0 means the press was left to the slider.
    window.press ({ 150, 65 });
    window.drag ({ 150, 40 });
    window.release ({ 150, 40 });
    EXPECT_EQ (scroller.getViewPositionY(), 0);

    // This press lands below the slider on bare content, so the view follows: 150 - 120 = 30.
    window.press ({ 150, 150 });
    window.drag ({ 150, 120 });
    window.release ({ 150, 120 });
    EXPECT_EQ (scroller.getViewPositionY(), 30);
    window.removeChildComponent (&scroller);
}

TEST (SxScroller, AWobbleStillClicksADragDoesNot)
{
    GuiTestSupport::TestWindow window (300, 200);
    SxScroller scroller ("column");
    scroller.horizontal = false;
    scroller.setInterceptsMouseClicks (true, true);
    scroller.setBounds (0, 0, 300, 200);
    auto* content = new juce::Component();
    content->setSize (300, 1000);
    auto* button = new juce::TextButton ("row");
    button->setBounds (0, 50, 300, 100);
    content->addAndMakeVisible (button);
    scroller.setViewedComponent (content, true);
    content->addMouseListener (&scroller, true);
    window.addAndMakeVisible (scroller);
    int clicks = 0;
    button->onClick = [&clicks] { ++clicks; };

    // A button asks where the real pointer is while dragging, so it follows the events.
    const auto gesture = [&window] (juce::Point<int> from, std::initializer_list<juce::Point<int>> path)
    {
        // setMousePosition takes screen coordinates, while press and drag take the window's own.
        // The pointer moves before each event so the button finds it in the right place.
        juce::Desktop::setMousePosition (window.localPointToGlobal (from));
        window.press (from);
        for (auto p : path)
        {
            juce::Desktop::setMousePosition (window.localPointToGlobal (p));
            window.drag (p);
        }
        // The release uses the last point of the path, so a path needs at least one.
        window.release (*(path.end() - 1));
    };

    gesture ({ 150, 100 }, { { 150, 97 }, { 150, 94 } });
    EXPECT_EQ (scroller.getViewPositionY(), 0);
    EXPECT_EQ (clicks, 1);

    // The button is still under the release point after scrolling by 20, so a plain button would
    // have counted this as a click.
    gesture ({ 150, 120 }, { { 150, 110 }, { 150, 100 } });
    EXPECT_EQ (scroller.getViewPositionY(), 20);
    EXPECT_EQ (clicks, 1);
    bool self = false, children = false;
    scroller.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self && children); // taking clicks again after the release
    window.removeChildComponent (&scroller);
}

TEST (SxScroller, AnimateScrollTo)
{
    Strip strip (true);
    auto& s = strip.scroller;
    juce::uint32 now = 5000;
    s.setClock ([&now] { return now; });
    EXPECT_FALSE (s.animateScrollTo ({ 0, 40 }, false, true));      // x already there, y kept
    EXPECT_FALSE (s.animateScrollTo ({ -50, 0 }, false, true));     // limited to 0
    // The scroll starts at clock time 5000 and lasts 400 ms. The loop's last tick is at 5390; the
    // one at 5400 lands on the target and stops the timer.
    ASSERT_TRUE (s.animateScrollTo ({ 300, 0 }, false, true));
    ASSERT_TRUE (s.isTimerRunning (SxScroller::smoothScrollTimer));
    EXPECT_EQ (s.getTimerInterval (SxScroller::smoothScrollTimer), 30);
    s.timerCallback (SxScroller::smoothScrollTimer); // first tick: the start
    EXPECT_EQ (s.getViewPositionX(), 0);
    int previous = 0;
    for (int t = 30; t < 400; t += 30)
    {
        now = 5000 + (juce::uint32) t;
        s.timerCallback (SxScroller::smoothScrollTimer);
        EXPECT_GE (s.getViewPositionX(), previous);
        EXPECT_LE (s.getViewPositionX(), 300);
        if (t == 210)
        {
            // An even pace would have reached 300 * 210 / 400 = 157.5 by now.
            EXPECT_GT (s.getViewPositionX(), 210); // eased out: ahead of an even pace
        }
        previous = s.getViewPositionX();
    }
    now = 5400;
    s.timerCallback (SxScroller::smoothScrollTimer);
    EXPECT_EQ (s.getViewPositionX(), 300);
    EXPECT_FALSE (s.isTimerRunning (SxScroller::smoothScrollTimer));
}

TEST (SxScroller, HorizontalWheel)
{
    struct Case
    {
        int startX;
        float deltaX, deltaY;
        int expected;
    };
    // A positive delta moves towards the start: 500 - 0.5 * 224 = 388, and 100 - 112 is cut to 0.
    // 790 + 0.6 * 224 = 924.4 is cut to 1000 - 200 = 800. 0.224 of a pixel becomes a whole one,
    // yet a zero delta does not move at all.
    const Case cases[] = {
        { 500, 0.0f, 0.5f, 388 },  // the larger delta, times 224
        { 100, 0.0f, 0.5f, 0 },    // never below 0
        { 790, -0.6f, 0.1f, 800 }, // never past content less view
        { 300, 0.0f, 0.001f, 299 },// at least one pixel
        { 300, 0.0f, 0.0f, 300 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.startX);
        Strip strip (true);
        strip.scroller.horizontalWheel = true;
        strip.scroller.setViewPosition (c.startX, 0);
        const juce::MouseWheelDetails wheel { c.deltaX, c.deltaY, false, false, false };
        strip.scroller.mouseWheelMove (strip.event ({ 10, 10 }, { 10, 10 }, 0), wheel);
        EXPECT_EQ (strip.scroller.getViewPositionX(), c.expected);
    }
}

TEST (SxScrollerLookAndFeel, BarSizes)
{
    SxScrollerLookAndFeel lookAndFeel;
    juce::ScrollBar bar (false);
    bar.setBounds (0, 0, 200, 10);
    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (bar), 20);
    EXPECT_EQ (lookAndFeel.getScrollbarButtonSize (bar), 12);
    // With a default of 0, a viewport that takes its bar thickness from this look-and-feel gives
    // its bars no room.
    EXPECT_EQ (lookAndFeel.getDefaultScrollbarWidth(), 0);
}
