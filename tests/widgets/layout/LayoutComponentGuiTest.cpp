/*
 * Tests the scrolling column: where its scroller, inside component and layout controller end up,
 * which rows its update reaches, when a relayout animates and which drags scroll it. Rows go in
 * through addControl and its variants, and refreshLayout then gives them their places, so it is
 * called before bounds are read or drags are sent. The relayout test replaces the animator's clock
 * and ticks it by hand, while the drag tests put the column on a test window and send it pointer
 * events.
 */
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/sliders/SxLabelSlider.h"

#include "support/GuiTestSupport.h"

namespace
{
    // A row of fixed height that writes its name into a shared log when updated. It keeps a
    // reference, so the log has to be declared before the column that holds the rows.
    struct Row : SxComponent
    {
        Row (juce::StringArray& log, const juce::String& name, int height) : SxComponent (name), updates (log)
        {
            setSize (100, height);
        }
        void update() override { updates.add (getName()); }
        juce::StringArray& updates;
    };

    // The column's animator reads time through a function that points at this object, so the clock
    // has to outlive the column.
    struct ManualClock
    {
        juce::uint32 now = 1000;
        EaseComponentAnimator::Clock clock() { return [this] { return now; }; }
    };
}

TEST (SxLayoutComponent, InsetGeometry)
{
    juce::StringArray log;
    SxLayoutComponent column (false, true);
    column.setSize (300, 400);
    column.addControl (new Row (log, "a", 30), false);
    column.addControl (new Row (log, "b", 40), false);
    column.refreshLayout();

    auto* inside = column.getInsideComponent();
    auto* controller = column.getLayoutController();
    EXPECT_EQ (column.getScroller()->getBounds(), column.getLocalBounds());
    // The inside component is 8 narrower than the column and the controller, starting at x 5,
    // another 13 narrower: 300 - 8 = 292 and 292 - 13 = 279.
    EXPECT_EQ (inside->getWidth(), 292);
    EXPECT_EQ (controller->getX(), 5);
    EXPECT_EQ (controller->getWidth(), 279);
    EXPECT_EQ (controller->getContentHeight(), 10 + 30 + 10 + 40);
    EXPECT_EQ (inside->getHeight(), controller->getContentHeight() + 5);

    SxLayoutComponent full (true, true);
    full.setSize (300, 400);
    full.refreshLayout();
    // With the first argument true the side insets vanish; the empty column still has its top
    // margin of 10 and the 5 at the bottom, which gives 15.
    EXPECT_EQ (full.getInsideComponent()->getBounds(), juce::Rectangle<int> (0, 0, 300, 15));
    EXPECT_EQ (full.getLayoutController()->getBounds(), juce::Rectangle<int> (0, 0, 300, 15));
}

TEST (SxLayoutComponent, UpdateRegistration)
{
    juce::StringArray log;
    SxLayoutComponent column (false, true);
    column.setSize (300, 400);
    auto* a = new Row (log, "a", 30);
    auto* removed = new Row (log, "removed", 30);
    auto* before = new Row (log, "before", 30);
    auto* left = new Row (log, "left", 30);
    auto* right = new Row (log, "right", 30);
    column.addControl (a, false);
    column.addControl (removed, false);
    column.insertControlBefore (before, a, false);
    column.addControlPair (left, right, false);
    column.addAndMakeVisible (new Row (log, "direct", 10));
    column.refreshLayout();
    column.removeControl (removed);

    column.update();
    // Updates run in the order the rows were added, not in their order on screen: "before" stands
    // above "a" but was added later. A child added straight to the column is updated too.
    EXPECT_EQ (log, juce::StringArray ({ "a", "before", "left", "right", "direct" }));
    // removeControl leaves the row to the caller, which has to delete it.
    delete removed;

    // A new build throws the rows away; a control still straight on the column stays registered.
    log.clear();
    column.buildScroller (10, 10);
    column.update();
    EXPECT_EQ (log, juce::StringArray ({ "direct" }));
}

TEST (SxLayoutComponent, RelayoutTimings)
{
    struct Case
    {
        int durationOffset;
        bool animates;
    };
    const Case cases[] = { { 0, false }, { -395, false }, { 100, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.durationOffset);
        juce::StringArray log;
        ManualClock clock;
        SxLayoutComponent column (false, true, clock.clock());
        column.setSize (300, 400);
        juce::Array<Row*> rows;
        for (auto name : { "a", "b", "c" })
        {
            rows.add (new Row (log, name, 40));
            column.addControl (rows.getLast(), false);
        }
        column.refreshLayout();
        auto* inside = column.getInsideComponent();
        const int fullHeight = inside->getHeight();
        ASSERT_EQ (fullHeight, 10 + 3 * 40 + 2 * 10 + 5);

        // Marks the row as a pending hide, so the relayout arrives at 10 + 40 + 10 + 40 + 5 = 105
        // instead of 155.
        column.getLayoutController()->setControlVisible (rows[2], false);
        column.relayout (c.durationOffset, 0);
        const int shrunk = 10 + 2 * 40 + 10 + 5; // the hidden row's room is gone
        if (! c.animates)
        {
            EXPECT_EQ (inside->getHeight(), shrunk);
            EXPECT_FALSE (column.getAnimator().isAnimating());
        }
        else
        {
            EXPECT_EQ (inside->getHeight(), fullHeight);
            EXPECT_TRUE (column.getAnimator().isAnimating (inside));
            EXPECT_TRUE (column.getAnimator().isAnimating (column.getLayoutController()));
            // With an offset of 100 the animation is still running after 490 ms and done at 500
            // ms.
            clock.now += 490;
            column.getAnimator().timerCallback();
            EXPECT_TRUE (column.getAnimator().isAnimating (inside));
            clock.now += 10;
            column.getAnimator().timerCallback();
            EXPECT_FALSE (column.getAnimator().isAnimating());
            EXPECT_EQ (inside->getHeight(), shrunk);
            EXPECT_EQ (column.getLayoutController()->getHeight(), shrunk);
        }
        column.getLayoutController()->finishAnimations();
        column.getLayoutController()->clearVisibilityChanges();
    }
}

TEST (SxLayoutComponent, DragScrollsFromEmptySpaceButNotFromASlider)
{
    GuiTestSupport::TestWindow window (300, 200);
    SxLayoutComponent column (false, true);
    column.setBounds (0, 0, 300, 200);
    window.addAndMakeVisible (column);
    juce::Array<SxLabelSlider*> sliders;
    for (int i = 0; i < 8; ++i)
    {
        sliders.add (new SxLabelSlider ("slider" + juce::String (i), &window, "Setting " + juce::String (i), 0));
        column.addControl (sliders.getLast(), false);
    }
    column.refreshLayout();
    auto* scroller = column.getScroller();
    ASSERT_GT (column.getInsideComponent()->getHeight(), 400);

    auto* first = sliders[0]->slider;
    const auto onTrack = window.getLocalPoint (first, first->getLocalBounds().getCentre());
    window.press (onTrack);
    window.drag (onTrack.translated (0, -40));
    window.release (onTrack.translated (0, -40));
    EXPECT_EQ (scroller->getViewPositionY(), 0);

    // The caption lies outside the inner slider, so a drag from here scrolls: 40 pixels up take
    // the view position from 0 to 40.
    const auto onCaption = window.getLocalPoint (sliders[1], juce::Point<int> (100, 4));
    window.press (onCaption);
    window.drag (onCaption.translated (0, -40));
    window.release (onCaption.translated (0, -40));
    EXPECT_EQ (scroller->getViewPositionY(), 40);
    window.removeChildComponent (&column);
}

TEST (SxLayoutComponent, WithoutScrollBarNothingScrolls)
{
    GuiTestSupport::TestWindow window (300, 200);
    SxLayoutComponent column (false, false);
    column.setBounds (0, 0, 300, 200);
    window.addAndMakeVisible (column);
    juce::StringArray log;
    // Eight rows of 60, seven gaps of 10 and the top margin make 560, well over the view's 200, so
    // the view does not stay at 0 for lack of content.
    for (int i = 0; i < 8; ++i)
        column.addControl (new Row (log, "r", 60), false);
    column.refreshLayout();
    EXPECT_FALSE (column.getScroller()->isVerticalScrollBarShown());
    window.press ({ 100, 150 });
    window.drag ({ 100, 100 });
    window.release ({ 100, 100 });
    EXPECT_EQ (column.getScroller()->getViewPositionY(), 0);
    window.removeChildComponent (&column);
}
