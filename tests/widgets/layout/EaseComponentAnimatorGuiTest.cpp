/*
 * Tests the component animator against a clock that is moved by hand, so nothing waits for real
 * time. A test starts an animation, adds milliseconds to the fake clock and calls timerCallback
 * itself; the animator reads the clock through the function it was built with and moves the
 * component to the matching point of the curve. The fixture shares one clock, one animator and a
 * box in a 400 x 400 parent. The last two tests build their own set, one for a fade on a window
 * and one for the variant with a linked bottom edge.
 */
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/animation/EaseComponentAnimatorLinkedBottomToTopComponent.h"

#include "support/GuiTestSupport.h"

namespace
{
    // The animator's clock, stepped by hand.
    struct FakeClock
    {
        juce::uint32 now = 1000;
        // The returned function holds a pointer to this clock, not a copy, so later changes to now
        // are seen and the clock must outlive the animator.
        EaseComponentAnimator::Clock function()
        {
            return [this] { return now; };
        }
    };

    struct ChangeCounter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    };

    class AnimatorTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            parent.setSize (400, 400);
            parent.addAndMakeVisible (box);
            box.setBounds (0, 0, 100, 50);
        }
        // Moves time first and ticks second, because the animator reads the clock inside
        // timerCallback; the other way round the tick would still see the old time.
        void step (juce::uint32 ms)
        {
            clock.now += ms;
            animator.timerCallback();
        }

        // Declared before the animator, whose initialiser takes the clock's function, and so also
        // destroyed after it.
        FakeClock clock;
        EaseComponentAnimator animator { clock.function() };
        juce::Component parent, box;
    };
}

TEST_F (AnimatorTest, ZeroDurationEndsAtTheFirstStep)
{
    animator.animateComponent (&box, { 50, 60, 100, 50 }, 1.0f, 0, false, 0, 1.0, 1.0);
    EXPECT_TRUE (animator.isTimerRunning());
    step (1);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (50, 60, 100, 50));
    EXPECT_FALSE (animator.isAnimating (&box));
    EXPECT_FALSE (animator.isTimerRunning());
}

TEST_F (AnimatorTest, MovesAlongTheCurveAndLandsOnTheDestination)
{
    // Quadratic in over 100 ms from x 0 to x 100: a quarter of the way at half time.
    animator.animateComponent (&box, { 100, 0, 100, 50 }, 1.0f, 100, false, 3, 1.0, 1.0);
    step (50);
    EXPECT_EQ (box.getX(), 25);
    EXPECT_EQ (box.getWidth(), 100);
    step (50);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (100, 0, 100, 50));
    EXPECT_FALSE (animator.isTimerRunning());
}

TEST_F (AnimatorTest, EdgesTruncateLeftAndRoundRightUp)
{
    // Linear-ish check with sine in-out: at 1/3 of 300 ms, x = 150 * (1 - cos(pi/3)) / 2 * 2 = 37.5.
    animator.animateComponent (&box, { 150, 0, 100, 50 }, 1.0f, 300, false, 2, 1.0, 1.0);
    // A quarter of the 150 pixels is done, so the left edge at 37.5 becomes 37 and the right edge
    // at 137.5 becomes 138. The edges are rounded separately, which makes the box 101 wide for
    // this step.
    step (100);
    EXPECT_EQ (box.getX(), 37);
    EXPECT_EQ (box.getRight(), 138);
}

TEST_F (AnimatorTest, RetargetKeepsOneTaskAndChangeMessagesFollowTasks)
{
    ChangeCounter changes;
    animator.addChangeListener (&changes);
    animator.animateComponent (&box, { 100, 0, 100, 50 }, 1.0f, 100, false, 3, 1.0, 1.0);
    // Change messages are posted asynchronously, so they are delivered by hand before the count is
    // read.
    animator.dispatchPendingMessages();
    EXPECT_EQ (changes.count, 1);
    step (50);
    animator.animateComponent (&box, { 0, 100, 100, 50 }, 1.0f, 100, false, 3, 1.0, 1.0);
    animator.dispatchPendingMessages();
    EXPECT_EQ (changes.count, 1); // same task, retargeted
    step (50);
    // x runs from 25 back to 0: 25 - 25 * 0.25 = 18.75, truncated to 18, while y gets 0.25 * 100 =
    // 25.
    EXPECT_EQ (box.getPosition(), juce::Point<int> (18, 25)); // from (25, 0) a quarter of the way
    step (50);
    animator.dispatchPendingMessages();
    EXPECT_EQ (changes.count, 2);
    EXPECT_FALSE (animator.isAnimating());
    animator.removeChangeListener (&changes);
}

TEST_F (AnimatorTest, AnimatingDropsTheLayoutPositioner)
{
    // An expression that refers to parent.width installs a positioner, which would set the bounds
    // again when the parent is resized and so compete with the animation.
    juce::RelativeRectangle ("0, 0, parent.width, 20").applyToComponent (box);
    ASSERT_NE (box.getPositioner(), nullptr);
    animator.animateComponent (&box, { 10, 10, 30, 30 }, 1.0f, 10, false, 0, 1.0, 1.0);
    EXPECT_EQ (box.getPositioner(), nullptr);
    parent.setSize (300, 300);
    step (10);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (10, 10, 30, 30));
}

TEST_F (AnimatorTest, CancelMovesToFinalStateWhenAsked)
{
    animator.animateComponent (&box, { 100, 0, 100, 50 }, 0.5f, 100, false, 3, 1.0, 1.0);
    animator.cancelAnimation (&box, false);
    EXPECT_EQ (box.getX(), 0);
    animator.animateComponent (&box, { 100, 0, 100, 50 }, 0.5f, 100, false, 3, 1.0, 1.0);
    animator.cancelAllAnimations (true);
    EXPECT_EQ (box.getX(), 100);
    EXPECT_NEAR (box.getAlpha(), 0.5f, 1.0f / 255.0f); // opacity is kept as a byte
    EXPECT_FALSE (animator.isAnimating());
}

TEST_F (AnimatorTest, FadeRules)
{
    // Fading out a hidden component only hides it.
    box.setVisible (false);
    animator.fadeOut (&box, 200);
    EXPECT_FALSE (animator.isAnimating (&box));
    EXPECT_FALSE (box.isVisible());

    // Fading in a visible component at opacity 1 does nothing.
    box.setVisible (true);
    box.setAlpha (1.0f);
    animator.fadeIn (&box, 200);
    EXPECT_FALSE (animator.isAnimating (&box));

    // From 0, or from the present opacity when asked.
    struct Case
    {
        bool keep;
        float expectedStart;
    };
    for (const auto c : { Case { false, 0.0f }, Case { true, 0.4f } })
    {
        SCOPED_TRACE (c.keep);
        // Hidden again for each case, because a visible box at full opacity would not fade at all.
        box.setVisible (false);
        box.setAlpha (0.4f);
        animator.fadeIn (&box, 100, c.keep);
        EXPECT_TRUE (box.isVisible());
        EXPECT_NEAR (box.getAlpha(), c.expectedStart, 1.0f / 255.0f);
        step (50); // sine in at half time: 1 - cos(pi/4) of the way
        EXPECT_NEAR (box.getAlpha(), c.expectedStart + (1.0f - c.expectedStart) * 0.2928932f, 1.0f / 255.0f);
        step (50);
        EXPECT_FLOAT_EQ (box.getAlpha(), 1.0f);
        EXPECT_FALSE (animator.isAnimating (&box));
    }
}

TEST (EaseComponentAnimatorFade, FadeOutOfAShowingComponentGoesThroughASnapshot)
{
    GuiTestSupport::TestWindow window;
    juce::Component box;
    box.setBounds (10, 10, 50, 50);
    window.addAndMakeVisible (box);
    FakeClock clock;
    EaseComponentAnimator animator (clock.function());
    animator.fadeOut (&box, 100);
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (window.getNumChildComponents(), 2); // the snapshot stands in
    clock.now += 50;
    animator.timerCallback();
    EXPECT_LT (window.getChildComponent (0)->getAlpha(), 1.0f);
    clock.now += 50;
    animator.timerCallback();
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (box.getAlpha(), 0.0f);
    EXPECT_EQ (window.getNumChildComponents(), 1);
}

TEST (EaseComponentAnimatorLinked, BottomEdgeEndsOnTheLinkedTop)
{
    juce::Component parent, panel, browser;
    parent.setSize (500, 500);
    parent.addAndMakeVisible (panel);
    parent.addAndMakeVisible (browser);
    panel.setBounds (0, 0, 256, 300);
    browser.setBounds (0, 360, 500, 140);
    FakeClock clock;
    EaseComponentAnimatorLinkedBottomToTopComponent animator (clock.function());
    animator.animateLinkedComponent (&panel, { 244, 0, 256, 300 }, 1.0f, 100, false, 3, 1.0, 1.0, &browser);
    clock.now += 50;
    animator.timerCallback();
    // A quarter of the way from 300 to 360 would be 315, but the bottom is expected on browser's
    // top at the first tick; the destination's height of 300 gives way to the link.
    EXPECT_EQ (panel.getBottom(), 360);
    // Moving the linked component halfway through shows that its top is read again at the tick:
    // the bottom ends at 400, not 360.
    browser.setTopLeftPosition (0, 400);
    clock.now += 50;
    animator.timerCallback();
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (244, 0, 256, 400));
}
